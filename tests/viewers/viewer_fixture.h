#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/docview/document_control.h"
#include "platform/registry/registry.h"
#include "tests/support/recording_opener.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace viewertest {

// Answers every showing of the program's own message box with OK and keeps
// it; the other questions are scripted as usual.
class BoxPrompter : public testsupport::ScriptedPrompter {
 public:
  int ownMsgBox(int ownerId, const QString& message, const QString& title,
                platform::ui::ColorRef color, int style) override {
    boxes.push_back({ownerId, message, title, color, style});
    return 6;
  }
  std::vector<OwnBox> boxes;
};

// A host window with its text box, and the viewer object on it. The user's
// settings, the log, the temporary folder and the desktop are the test's
// own; the prompter answers the message boxes.
class ViewerTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the viewer with instance number `id` and runs initCls, with the
  // document controls of `missing` unavailable until the next init or the
  // test's end. Every message box shown is answered.
  CMediaShow& init(qint16 id, std::vector<platform::docview::ControlKind> missing = {});
  // The messages the viewer sent through showMsg, each checked to carry the
  // host's id.
  const QStringList& messages() const { return m_messages; }
  void clearMessages() { m_messages.clear(); }
  // The lines of the log.
  QStringList logLines() const;
  // Puts a stand-in LibreOffice first on the PATH that turns any document
  // into a one-page PDF and records its arguments in "args.txt".
  void useOfficeStandIn();

  QWidget host;
  toolkit::RichTextBox* text = nullptr;
  std::unique_ptr<CMediaShow> viewer;
  BoxPrompter prompter;
  testsupport::RecordingOpener desktop;

 private:
  std::optional<platform::shell::ScopedDesktopOpener> m_opener;
  std::vector<std::unique_ptr<platform::docview::ScopedUnavailable>> m_forced;
  platform::registry::HiveFiles m_hives;
  QByteArray m_path;
  QStringList m_messages;
  platform::Subscription m_messagesSeen;
};

}  // namespace viewertest
