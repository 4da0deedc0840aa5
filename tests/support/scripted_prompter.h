#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "platform/window_services/prompter.h"

namespace testsupport {

// A Prompter that answers from a script, in order, and fails the test on a
// question it was not given an answer for or an answer of the wrong kind.
// Installs itself while it lives and records every prompt it was shown.
class ScriptedPrompter : public platform::ui::Prompter {
 public:
  struct Cancel {};
  // What the user types into the password change window: the old password
  // and the new one (the same in both new boxes).
  struct PasswordChange {
    QString oldTyped;
    QString newTyped;
  };
  using Answer = std::variant<int, QString, QStringList, QColor, QFont, platform::ui::FontChoice,
                              Cancel, PasswordChange>;

  // A showing of the program's own message box.
  struct OwnBox {
    int ownerId = 0;
    QString message;
    QString title;
    platform::ui::ColorRef color = 0;
    int style = 0;
  };
  // A showing of the system message box.
  struct Box {
    QString prompt;
    int style = 0;
    QString title;
  };
  // A showing of an input box.
  struct Input {
    QString prompt;
    QString title;
    QString defaultText;
  };
  // What was done to the notice, in order.
  enum class NoticeStep { Shown, Replaced, Closed };
  struct Notice {
    NoticeStep step;
    QString message;
  };

  ScriptedPrompter();
  ~ScriptedPrompter() override;

  ScriptedPrompter& answer(Answer a);
  // True when every scripted answer was used.
  bool done() const { return m_answers.empty(); }
  const QStringList& prompts() const { return m_prompts; }
  // The filter and start path of the last file or folder dialog.
  const QString& lastFilter() const { return m_lastFilter; }
  const QString& lastInitialPath() const { return m_lastInitialPath; }
  // What the last titled colour dialog and font dialog were opened with.
  const QColor& lastColorInitial() const { return m_lastColorInitial; }
  const platform::ui::FontChoice& lastFontInitial() const { return m_lastFontInitial; }
  const std::vector<Box>& boxes() const { return m_boxes; }
  const std::vector<Input>& inputs() const { return m_inputs; }
  const std::vector<OwnBox>& ownBoxes() const { return m_ownBoxes; }
  const std::vector<Notice>& notices() const { return m_notices; }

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
  // Answered by a QColor or Cancel; records the title as the prompt.
  std::optional<QColor> chooseColorTitled(const QString& title, const QColor& initial) override;
  // Answered by a FontChoice, a QFont (the colour stays) or Cancel; records
  // the title as the prompt.
  std::optional<platform::ui::FontChoice> chooseFontWithColor(
      const QString& title, const platform::ui::FontChoice& initial) override;
  // Answers with the scripted text as the window's answer (already trimmed),
  // "" for Cancel; records the title.
  QString enterPassword(const QString& title) override;
  // Answered by a PasswordChange: the old text goes to the caller's check,
  // and the new text is the answer when the check accepts it, "cancel" when
  // it refuses (the user gave up); Cancel answers "cancel". Records the title
  // and each check's result.
  QString changePassword(const QString& title,
                         const std::function<bool(const QString&)>& oldPasswordMatches) override;
  const std::vector<bool>& oldPasswordChecks() const { return m_oldPasswordChecks; }
  // Answers the scripted folder, its last name as display name; raises none
  // of the request's events.
  platform::ui::FolderPickerAnswer browseForFolder(
      platform::ui::FolderPickerRequest& request) override;

  // Answered by an int (6 or 7) or Cancel (7).
  int ownMsgBox(int ownerId, const QString& message, const QString& title,
                platform::ui::ColorRef color, int style) override;
  void showNotice(const QString& message) override;
  void replaceNotice(const QString& message) override;
  void closeNotice() override;

 private:
  std::optional<Answer> take(const QString& prompt);
  QString takeText(const QString& prompt);

  std::deque<Answer> m_answers;
  QStringList m_prompts;
  QString m_lastFilter;
  QString m_lastInitialPath;
  QColor m_lastColorInitial;
  platform::ui::FontChoice m_lastFontInitial;

  std::vector<Box> m_boxes;
  std::vector<Input> m_inputs;
  std::vector<OwnBox> m_ownBoxes;
  std::vector<Notice> m_notices;
  std::vector<bool> m_oldPasswordChecks;
};

}  // namespace testsupport
