/*
 * Answers the program's prompts by passing the general dialogs on to `m_qt` and showing the
 * toolkit's own forms for passwords, folder picking, the coloured message box and the notice. The
 * password forms live for one call, while the message box is a single shared instance. The notice
 * is kept in `m_notice` between calls: showNotice creates it, replaceNotice changes its text, and
 * closeNotice destroys it.
 */
#include "toolkit/window_prompter.h"

#include "platform/widgets/window_id.h"
#include "toolkit/folder_picker.h"
#include "toolkit/form_msg.h"
#include "toolkit/form_show_msg.h"
#include "toolkit/password_dialogs.h"

namespace toolkit {

WindowPrompter::WindowPrompter() = default;

WindowPrompter::~WindowPrompter() = default;

int WindowPrompter::msgBox(const QString& prompt, int style, const QString& title) {
  return m_qt.msgBox(prompt, style, title);
}

QString WindowPrompter::inputBox(const QString& prompt, const QString& title,
                                 const QString& defaultText) {
  return m_qt.inputBox(prompt, title, defaultText);
}

QString WindowPrompter::openFile(const QString& title, const QString& filter,
                                 const QString& initialPath) {
  return m_qt.openFile(title, filter, initialPath);
}

QStringList WindowPrompter::openFiles(const QString& title, const QString& filter,
                                      const QString& initialPath) {
  return m_qt.openFiles(title, filter, initialPath);
}

QString WindowPrompter::saveFile(const QString& title, const QString& filter,
                                 const QString& initialPath) {
  return m_qt.saveFile(title, filter, initialPath);
}

QString WindowPrompter::chooseFolder(const QString& title, const QString& initialPath) {
  return m_qt.chooseFolder(title, initialPath);
}

std::optional<QColor> WindowPrompter::chooseColor(const QColor& initial) {
  return m_qt.chooseColor(initial);
}

std::optional<QFont> WindowPrompter::chooseFont(const QFont& initial) {
  return m_qt.chooseFont(initial);
}

std::optional<QColor> WindowPrompter::chooseColorTitled(const QString& title,
                                                        const QColor& initial) {
  return m_qt.chooseColorTitled(title, initial);
}

std::optional<platform::ui::FontChoice> WindowPrompter::chooseFontWithColor(
    const QString& title, const platform::ui::FontChoice& initial) {
  return m_qt.chooseFontWithColor(title, initial);
}

QString WindowPrompter::enterPassword(const QString& title) {
  Formps form;
  form.setTitle(title);
  return form.showModal();
}

QString WindowPrompter::changePassword(
    const QString& title, const std::function<bool(const QString&)>& oldPasswordMatches) {
  // The check must be set before showModal, which returns only once the dialog is done. The form
  // is local, so nothing typed into it carries over to the next call.
  Form更改口令 form;
  form.setTitle(title);
  form.setOldPasswordCheck(oldPasswordMatches);
  return form.showModal();
}

platform::ui::FolderPickerAnswer WindowPrompter::browseForFolder(
    platform::ui::FolderPickerRequest& request) {
  return runFolderPicker(request);
}

// Returns the box's modal result, or 0 without showing `message` when the box is already on view.
int WindowPrompter::ownMsgBox(int ownerId, const QString& message, const QString& title,
                              platform::ui::ColorRef color, int style) {
  FormMsg& box = FormMsg::instance();
  // A second showing inside the first would overwrite the message shown.
  if (box.isVisible()) return 0;
  // The same box serves every call, so all four settings are written each time before it is shown;
  // one left out could keep its value from the previous message.
  box.setMsg(message);
  box.setTitle(title);
  box.setMsgColor(color);
  box.setMsgStyle(style);
  return box.showModal(platform::ui::widgetOfWindowId(ownerId));
}

void WindowPrompter::showNotice(const QString& message) {
  // The form is built at the first notice and reused until closeNotice, so repeated calls change
  // one window instead of stacking several.
  if (!m_notice) m_notice = std::make_unique<FormShowMsg>();
  if (m_notice->isVisible()) {
    m_notice->showmsg(message);
  } else {
    m_notice->setMessage(message);
    m_notice->show();
  }
  m_notice->raise();
  m_notice->activateWindow();
  // Paints at once instead of waiting for the event loop, so the text is drawn even if the caller
  // goes straight on with long work.
  m_notice->repaint();
}

// Does nothing when no notice exists, so progress text arriving after closeNotice does not bring
// the window back.
void WindowPrompter::replaceNotice(const QString& message) {
  if (m_notice) m_notice->showmsg(message);
}

void WindowPrompter::closeNotice() {
  if (!m_notice) return;
  // Closing alone would leave `m_notice` set, and replaceNotice would still reach the form; after
  // the reset the next showNotice builds a new one.
  m_notice->close();
  m_notice.reset();
}

}  // namespace toolkit
