#pragma once

#include "platform/window_services/prompter.h"

class QMessageBox;
class QFileDialog;
class QWidget;

namespace platform::ui {

// The Prompter of the programs: Qt's message box, input box and common
// dialogs, owned by the active window. Programs install it at start with
// setPrompter().
class QtPrompter final : public Prompter {
 public:
  int msgBox(const QString& prompt, int style = vbOKOnly,
             const QString& title = QString()) override;
  QString inputBox(const QString& prompt, const QString& title = QString(),
                   const QString& defaultText = QString()) override;
  QString openFile(const QString& title, const QString& filter,
                   const QString& initialPath = QString()) override;
  QStringList openFiles(const QString& title, const QString& filter,
                        const QString& initialPath = QString()) override;
  QString saveFile(const QString& title, const QString& filter,
                   const QString& initialPath = QString()) override;
  QString chooseFolder(const QString& title, const QString& initialPath = QString()) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  std::optional<QFont> chooseFont(const QFont& initial) override;
  std::optional<QColor> chooseColorTitled(const QString& title, const QColor& initial) override;
  std::optional<FontChoice> chooseFontWithColor(const QString& title,
                                                const FontChoice& initial) override;
};

// The pieces of the dialogs, apart so they can be checked without showing
// them.

// The message box of a VB style: its button set, icon and default button.
// The title "" becomes the application's name.
QMessageBox* makeMessageBox(const QString& prompt, int style, const QString& title,
                            QWidget* parent = nullptr);
// The answer (vbOK ... vbNo) of the button that closed `box`; the default
// answer of the style when no button of the set was clicked.
int answerOf(const QMessageBox& box, int style);

enum class FileDialogKind { Open, OpenMany, Save, Folder };
// A file or folder dialog: open dialogs require existing files, the save
// dialog does not ask before an existing file is chosen. `initialPath` may
// name a folder or a file (its folder is opened and the name put in).
QFileDialog* makeFileDialog(FileDialogKind kind, const QString& title, const QString& vbFilter,
                            const QString& initialPath, QWidget* parent = nullptr);

}  // namespace platform::ui
