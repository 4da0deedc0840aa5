// The notes and links of the tree's selected node: the text note in rt1,
// the file note through the viewer, the notes window, and the three links.

#include "browser/form_browser.h"
#include "browser/node_key.h"
#include "browser/tree_selection.h"
#include "foundation/ignoring_failure.h"
#include "manager/mod_ui.h"
#include "platform/locations.h"
#include "store/library.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/form_note.h"

namespace {

// Show Text Note selects the note's first characters.
constexpr int kNoteSelection = 2;

}  // namespace

// The window is modeless; one already showing another book's notes offers
// to save its changed text note first.
void FormQuillmoor书库浏览器::menu_notesBrowser_Click() {
  using foundation::ignoringFailure;
  qint32 id = 0;
  ignoringFailure([&] {
    if (const platform::ui::TreeNode* node = m_tvw1->selectedNode()) id = nodeKeyId(node->key());
  });
  viewers::FormNote& notes = viewers::FormNote::instance();
  ignoringFailure([&] { notes.setCbook(m_cbook.get()); });
  ignoringFailure([&] { notes.setBookID(id); });
  ignoringFailure([&] {
    notes.show();
    notes.raise();
    notes.activateWindow();
  });
}

// The container is made the visible pane after every list pane is hidden:
// a container left visible beneath a list would otherwise stay covered.
void FormQuillmoor书库浏览器::showTextNote() {
  try {
    showmsg(QString(), 0);
    const QString note = m_cbook->getNode2(m_selection->selectedNodeId());
    m_rt1->setText(note);
    m_rt1->setSelStart(0);
    m_rt1->setSelLength(kNoteSelection);
    m_cmedia->setCtlOff(m_rt1);
    m_bookView->showPane(nullptr);
    m_bookView->showPane(m_picture3);
    if (m_rt1->Text().isEmpty()) showmsg(QStringLiteral("Text note not defined."), 0);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

// The note is written to the next of the rotating temporary names; a note
// the viewer cannot show leaves the viewer's own message.
void FormQuillmoor书库浏览器::showFileNote() {
  try {
    showmsg(QString(), 0);
    QByteArray bytes;
    QString format;
    if (m_cbook->getNode1(m_selection->selectedNodeId(), bytes, format) <= 0) {
      showmsg(QStringLiteral("File note not defined."), 0);
      return;
    }
    const QString file = ModUI::cfilePath->tmpFileName(format);
    if (file.isEmpty()) return;
    platform::locations::writePrivateFile(file, bytes);
    m_cmedia->showfile(file, format);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void FormQuillmoor书库浏览器::goToBookLink(qint16 n) {
  try {
    showmsg(QString(), 0);
    const qint32 target = m_cbook->getBookLink(m_selection->selectedNodeId(), n);
    if (target != 0) {
      gotoBookID(target, false, true);
    } else {
      showmsg(
          QStringLiteral("Book note link ") + QString::number(n) + QStringLiteral(" not defined."),
          0);
    }
  } catch (const std::exception&) {
    // errors are ignored
  }
}
