/*
 * Answers the program's dialogs from a queue that a test fills beforehand, so no dialog waits for
 * a user. Each dialog method records what it was asked, takes the next answer through take() and
 * converts it to its own result type. Answers are used strictly in the order they were queued,
 * whatever dialog asks, so a script must list them in the order the prompts appear. Notices are
 * only recorded and use up no answer.
 */
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace testsupport {

ScriptedPrompter::ScriptedPrompter() {
  platform::ui::setPrompter(this);
}

// Clears the prompter instead of putting back an earlier one, so two of these should not be
// nested.
ScriptedPrompter::~ScriptedPrompter() {
  platform::ui::setPrompter(nullptr);
}

// Returns the object itself so that a script can be written as one chain of answers.
ScriptedPrompter& ScriptedPrompter::answer(Answer a) {
  m_answers.push_back(std::move(a));
  return *this;
}

// The prompt is recorded even when no answer is left. An empty result means the script ran out and
// the failure is already reported, so callers just fall back to a neutral value.
std::optional<ScriptedPrompter::Answer> ScriptedPrompter::take(const QString& prompt) {
  m_prompts << prompt;
  if (m_answers.empty()) {
    ADD_FAILURE() << "unexpected prompt: " << prompt.toStdString();
    return std::nullopt;
  }
  Answer a = m_answers.front();
  m_answers.pop_front();
  return a;
}

// A cancel, a missing answer and an answer of the wrong type all give a null string; only the last
// adds a failure here.
QString ScriptedPrompter::takeText(const QString& prompt) {
  const auto a = take(prompt);
  if (!a || std::holds_alternative<Cancel>(*a)) return {};
  if (auto* s = std::get_if<QString>(&*a)) return *s;
  ADD_FAILURE() << "scripted answer is not a text for: " << prompt.toStdString();
  return {};
}

int ScriptedPrompter::msgBox(const QString& prompt, int style, const QString& title) {
  m_boxes.push_back({prompt, style, title});
  const auto a = take(prompt);
  if (!a) return platform::ui::defaultAnswer(style);
  if (auto* n = std::get_if<int>(&*a)) return *n;
  // A scripted cancel is vbCancel here, but vbNo in ownMsgBox.
  if (std::holds_alternative<Cancel>(*a)) return platform::ui::vbCancel;
  ADD_FAILURE() << "scripted answer is not a button for: " << prompt.toStdString();
  return platform::ui::defaultAnswer(style);
}

QString ScriptedPrompter::inputBox(const QString& prompt, const QString& title,
                                   const QString& defaultText) {
  m_inputs.push_back({prompt, title, defaultText});
  return takeText(prompt);
}

QString ScriptedPrompter::openFile(const QString& title, const QString& filter,
                                   const QString& initialPath) {
  m_lastFilter = filter;
  m_lastInitialPath = initialPath;
  return takeText(title);
}

QStringList ScriptedPrompter::openFiles(const QString& title, const QString&, const QString&) {
  const auto a = take(title);
  if (!a || std::holds_alternative<Cancel>(*a)) return {};
  if (auto* l = std::get_if<QStringList>(&*a)) return *l;
  // A single text serves as a list of one file.
  if (auto* s = std::get_if<QString>(&*a)) return {*s};
  ADD_FAILURE() << "scripted answer is not a file list for: " << title.toStdString();
  return {};
}

QString ScriptedPrompter::saveFile(const QString& title, const QString& filter,
                                   const QString& initialPath) {
  m_lastFilter = filter;
  m_lastInitialPath = initialPath;
  return takeText(title);
}

QString ScriptedPrompter::chooseFolder(const QString& title, const QString& initialPath) {
  // The folder dialog has no filter, so one left by an earlier file dialog must not linger.
  m_lastFilter.clear();
  m_lastInitialPath = initialPath;
  return takeText(title);
}

// This dialog has no title, so a fixed word is recorded as its prompt. Any answer other than a
// colour, a cancel included, counts as no choice and adds no failure.
std::optional<QColor> ScriptedPrompter::chooseColor(const QColor&) {
  const auto a = take(QStringLiteral("colour"));
  if (a) {
    if (auto* c = std::get_if<QColor>(&*a)) return *c;
  }
  return std::nullopt;
}

std::optional<QFont> ScriptedPrompter::chooseFont(const QFont&) {
  const auto a = take(QStringLiteral("font"));
  if (a) {
    if (auto* f = std::get_if<QFont>(&*a)) return *f;
  }
  return std::nullopt;
}

std::optional<QColor> ScriptedPrompter::chooseColorTitled(const QString& title,
                                                          const QColor& initial) {
  m_lastColorInitial = initial;
  const auto a = take(title);
  if (!a || std::holds_alternative<Cancel>(*a)) return std::nullopt;
  if (auto* c = std::get_if<QColor>(&*a)) return *c;
  ADD_FAILURE() << "scripted answer is not a colour for: " << title.toStdString();
  return std::nullopt;
}

std::optional<platform::ui::FontChoice> ScriptedPrompter::chooseFontWithColor(
    const QString& title, const platform::ui::FontChoice& initial) {
  m_lastFontInitial = initial;
  const auto a = take(title);
  if (!a || std::holds_alternative<Cancel>(*a)) return std::nullopt;
  if (auto* c = std::get_if<platform::ui::FontChoice>(&*a)) return *c;
  // A bare font is accepted too and keeps the colour the dialog was opened with.
  if (auto* f = std::get_if<QFont>(&*a)) return platform::ui::FontChoice{*f, initial.color};
  ADD_FAILURE() << "scripted answer is not a font for: " << title.toStdString();
  return std::nullopt;
}

QString ScriptedPrompter::enterPassword(const QString& title) {
  return takeText(title);
}

// The caller's check decides whether the change goes through: with a matching old password the new
// one is returned, otherwise the text "cancel", the same as for a dismissed dialog. Each check's
// outcome is kept in m_oldPasswordChecks.
QString ScriptedPrompter::changePassword(
    const QString& title, const std::function<bool(const QString&)>& oldPasswordMatches) {
  const QString cancel = QStringLiteral("cancel");
  const auto a = take(title);
  if (!a || std::holds_alternative<Cancel>(*a)) return cancel;
  const auto* typed = std::get_if<PasswordChange>(&*a);
  if (!typed) {
    ADD_FAILURE() << "scripted answer is not a password change for: " << title.toStdString();
    return cancel;
  }
  const bool matches = oldPasswordMatches(typed->oldTyped);
  m_oldPasswordChecks.push_back(matches);
  return matches ? typed->newTyped : cancel;
}

platform::ui::FolderPickerAnswer ScriptedPrompter::browseForFolder(
    platform::ui::FolderPickerRequest& request) {
  m_lastFilter.clear();
  m_lastInitialPath = request.initialDir;
  const QString path = takeText(request.title);
  if (path.isEmpty()) return {};
  const QString name = QFileInfo(path).fileName();
  // The name is the last part of the path: "/a/b" gives "b". For "/" or a path ending in a slash
  // that part is empty, so the whole path serves as the name.
  return {path, name.isEmpty() ? path : name};
}

int ScriptedPrompter::ownMsgBox(int ownerId, const QString& message, const QString& title,
                                platform::ui::ColorRef color, int style) {
  m_ownBoxes.push_back({ownerId, message, title, color, style});
  const auto a = take(message);
  // An exhausted script gives 0 here, where msgBox uses the default button of its style.
  if (!a) return 0;
  if (auto* n = std::get_if<int>(&*a)) return *n;
  if (std::holds_alternative<Cancel>(*a)) return platform::ui::vbNo;
  ADD_FAILURE() << "scripted answer is not a button for: " << message.toStdString();
  return 0;
}

// The three notice methods append to one list, so a test can check the order of showing, replacing
// and closing.
void ScriptedPrompter::showNotice(const QString& message) {
  m_notices.push_back({NoticeStep::Shown, message});
}

void ScriptedPrompter::replaceNotice(const QString& message) {
  m_notices.push_back({NoticeStep::Replaced, message});
}

void ScriptedPrompter::closeNotice() {
  m_notices.push_back({NoticeStep::Closed, QString()});
}

}  // namespace testsupport
