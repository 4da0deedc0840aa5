#pragma once

#include <memory>

#include "platform/widgets/qt_prompter.h"

namespace toolkit {

class FormShowMsg;

// The Prompter the programs install: the program's own message box, notice
// and folder picker are its windows (FormMsg, FormShowMsg, the picker); the standard message box
// and dialogs are Qt's, through the QtPrompter it holds.
class WindowPrompter final : public platform::ui::Prompter {
 public:
  WindowPrompter();
  ~WindowPrompter() override;

  int msgBox(const QString& prompt, int style, const QString& title) override;
  QString inputBox(const QString& prompt, const QString& title,
                   const QString& defaultText) override;
  QString openFile(const QString& title, const QString& filter,
                   const QString& initialPath) override;
  QStringList openFiles(const QString& title, const QString& filter,
                        const QString& initialPath) override;
  QString saveFile(const QString& title, const QString& filter,
                   const QString& initialPath) override;
  QString chooseFolder(const QString& title, const QString& initialPath) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  std::optional<QFont> chooseFont(const QFont& initial) override;
  std::optional<QColor> chooseColorTitled(const QString& title, const QColor& initial) override;
  std::optional<platform::ui::FontChoice> chooseFontWithColor(
      const QString& title, const platform::ui::FontChoice& initial) override;

  // Formps and Form更改口令, made for each question and gone after it, so
  // nothing typed outlives the answer.
  QString enterPassword(const QString& title) override;
  QString changePassword(const QString& title,
                         const std::function<bool(const QString&)>& oldPasswordMatches) override;

  // The toolkit's folder picker.
  platform::ui::FolderPickerAnswer browseForFolder(
      platform::ui::FolderPickerRequest& request) override;

  // FormMsg; 0 while it is already showing.
  int ownMsgBox(int ownerId, const QString& message, const QString& title,
                platform::ui::ColorRef color, int style) override;
  // FormShowMsg, in front, with the focus and painted.
  void showNotice(const QString& message) override;
  void replaceNotice(const QString& message) override;
  void closeNotice() override;

  // The notice while it is shown, else null.
  FormShowMsg* notice() const { return m_notice.get(); }

 private:
  platform::ui::QtPrompter m_qt;
  std::unique_ptr<FormShowMsg> m_notice;
};

}  // namespace toolkit
