#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/window_services/colorref.h"
#include "platform/window_services/folder_picker_request.h"

namespace platform::ui {

// Message box button sets, icons and default buttons, with the values a
// caller combines as in VB's MsgBox.
enum MsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

// What a message box answers.
enum MsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

// A font with the colour its text is drawn in, as the font dialog with effects
// (underline, strikethrough, colour) answers. An invalid colour: none chosen.
struct FontChoice {
  QFont font;
  QColor color;
};

// Every question the system puts to the user goes through one replaceable
// Prompter, so tests answer the questions by script instead of a person.
// Cancelled file and folder dialogs and input boxes answer "", as in VB.
class Prompter {
 public:
  virtual ~Prompter() = default;

  virtual int msgBox(const QString& prompt, int style = vbOKOnly,
                     const QString& title = QString()) = 0;
  virtual QString inputBox(const QString& prompt, const QString& title = QString(),
                           const QString& defaultText = QString()) = 0;
  // `filter` is in the VB form "desc|pattern|desc|pattern".
  virtual QString openFile(const QString& title, const QString& filter,
                           const QString& initialPath = QString()) = 0;
  virtual QStringList openFiles(const QString& title, const QString& filter,
                                const QString& initialPath = QString()) = 0;
  virtual QString saveFile(const QString& title, const QString& filter,
                           const QString& initialPath = QString()) = 0;
  virtual QString chooseFolder(const QString& title, const QString& initialPath = QString()) = 0;
  virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
  virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;

  // The colour dialog with a title; by default the untitled one.
  virtual std::optional<QColor> chooseColorTitled(const QString& title, const QColor& initial) {
    (void)title;
    return chooseColor(initial);
  }
  // The font dialog with a title and the text colour among its effects; by
  // default the plain font dialog, which keeps the colour.
  virtual std::optional<FontChoice> chooseFontWithColor(const QString& title,
                                                        const FontChoice& initial) {
    (void)title;
    const auto font = chooseFont(initial.font);
    if (!font) return std::nullopt;
    return FontChoice{*font, initial.color};
  }

  // The password entry window titled `title`: the text typed, trimmed of
  // spaces; "" on Cancel. Silent by default: cancelled.
  virtual QString enterPassword(const QString& title) {
    (void)title;
    return {};
  }
  // The password change window titled `title`. `oldPasswordMatches` tells
  // whether the old-password box holds the current password; the window asks
  // nothing else of the caller and is handed no password. Answers the new
  // password as typed ("" for none) or "cancel". Silent by default:
  // cancelled.
  virtual QString changePassword(const QString& title,
                                 const std::function<bool(const QString&)>& oldPasswordMatches) {
    (void)title, (void)oldPasswordMatches;
    return QStringLiteral("cancel");
  }

  // The folder picker with its settings, raising the request's events while
  // it is shown. Silent by default: cancelled, nothing raised.
  virtual FolderPickerAnswer browseForFolder(FolderPickerRequest& request) {
    (void)request;
    return {};
  }

  // The program's own message box: `message` in `color` under `title` ("" for
  // "Information"), with "&OK" and, for style 1 or 4, "&Cancel"; modal, owned
  // by the window `ownerId` while it lives (0: none). Answers 6 for "&OK", 7
  // for "&Cancel" or the close box, 0 on an error. By default nothing is shown
  // and the answer is 0.
  virtual int ownMsgBox(int ownerId, const QString& message, const QString& title, ColorRef color,
                        int style) {
    (void)ownerId, (void)message, (void)title, (void)color, (void)style;
    return 0;
  }
  // The notice that stays on the screen without blocking while a long
  // operation runs: shown with a message, its message replaced at once,
  // closed. By default nothing is shown.
  virtual void showNotice(const QString& message) { (void)message; }
  virtual void replaceNotice(const QString& message) { (void)message; }
  virtual void closeNotice() {}
};

// The prompter in use. Until one is installed, questions are answered by a
// prompter that shows nothing: message boxes answer their default button and
// dialogs answer "cancelled". Programs install the Qt prompter at start.
Prompter& prompter();
// Installs `p` (not owned); nullptr restores the silent prompter.
void setPrompter(Prompter* p);

// Converts the VB filter form "desc|pattern|desc|pattern" into Qt's
// "desc (pattern);;desc (pattern)" form. Patterns separated by ";" become
// blank-separated, as Qt expects.
QString qtFilterFromVb(const QString& vbFilter);

// The button a message box of this style answers by default (Enter).
int defaultAnswer(int style);

}  // namespace platform::ui
