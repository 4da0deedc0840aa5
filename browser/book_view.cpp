#include "browser/book_view.h"

#include "browser/tree_selection.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "store/library.h"
#include "study/mod_rest_time.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/text_back_picture.h"
#include "viewers/word_position.h"

namespace browser {

namespace {

const QString kNotAvailable = QStringLiteral(" Is Not Available.");
// The characters selected at a restored reading position.
constexpr int kReadPosSelection = 4;
// Show Text Note selects the note's first characters.
constexpr int kNoteSelection = 2;

}  // namespace

BookView::BookView(toolkit::RichTextBox& textBox, Messages messages)
    : m_textBox(textBox), m_messages(std::move(messages)) {}

void BookView::setViewer(CMediaShow* viewer) {
  m_viewer = viewer;
  m_backPicture = viewer ? viewer->getControl(QStringLiteral("picture3")) : nullptr;
}

void BookView::showPane(QWidget* pane) {
  if (pane && pane->isVisible()) return;
  for (const QPointer<QWidget>& entry : m_panes) {
    if (entry && entry != pane) entry->hide();
  }
  if (pane) {
    pane->show();
    pane->raise();
  }
}

// The list keeps its rows: the book list those of the class listed last,
// the result list the last search's.
void BookView::showListPane(QWidget* list) {
  try {
    m_viewer->setCtlOff(nullptr);
    showPane(list);
  } catch (const std::exception&) {
    // the panes stay as they are
  }
}

void BookView::showViewerControl(const QString& name) {
  try {
    m_viewer->setCtlOff(nullptr);
    if (m_backPicture) m_backPicture->show();
    QWidget* control = m_viewer->getControl(name);
    if (control == nullptr) {
      m_messages(name + kNotAvailable);
      return;
    }
    m_viewer->setCtlOff(control);
  } catch (const std::exception& e) {
    m_messages(platform::formatFailure(QStringLiteral("Show Control"), e));
  }
}

// The Office frame shows a converted document, which needs no activating:
// it is placed over the container and brought to the front.
void BookView::showDocFrame() {
  try {
    m_viewer->setCtlOff(nullptr);
    if (m_backPicture) m_backPicture->show();
    QWidget* control = m_viewer->getControl(QStringLiteral("dso1"));
    if (control == nullptr) {
      m_messages(QStringLiteral("Office Control") + kNotAvailable);
      return;
    }
    if (m_backPicture) control->setGeometry(m_backPicture->rect());
    control->show();
    control->raise();
  } catch (const std::exception& e) {
    m_messages(platform::formatFailure(QStringLiteral("Show Control"), e));
  }
}

qint32 BookView::readPos() const {
  try {
    QWidget* current = m_viewer ? m_viewer->currentControl() : nullptr;
    if (current == nullptr) return 0;
    if (current == &m_textBox) return m_textBox.SelStart();
    if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(current)) {
      return Modtree3::getWordPos(*office);
    }
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool BookView::setReadPos(qint32 pos) {
  try {
    QWidget* current = m_viewer ? m_viewer->currentControl() : nullptr;
    if (current != nullptr && current == &m_textBox) {
      m_textBox.setSelStart(pos);
      m_textBox.setSelLength(kReadPosSelection);
    } else if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(current)) {
      Modtree3::gotoWordPos(*office, pos);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void BookView::setfc(platform::ui::ColorRef clr) {
  try {
    if (m_viewer) m_viewer->setfc(clr);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void BookView::turnBackPicture(const QDateTime& now) {
  if (!m_lastBackPicChange.isValid()) m_lastBackPicChange = now;
  if (ModPublic::textWinBackPicShowTime == 0 || !Modtree3::backPicLoopOn) return;
  if (ModRestTime::secondsBetween(m_lastBackPicChange, now) <= ModPublic::textWinBackPicShowTime) {
    return;
  }
  m_lastBackPicChange = now;
  if (m_viewer) m_viewer->setBackPic();
  m_textBox.setFocus();
}

// The container is made the visible pane after every list pane is hidden:
// a container left visible beneath a list would otherwise stay covered.
void BookView::showTextNote(store::Library& library, const TreeSelection& selection) {
  try {
    m_messages(QString());
    const QString note = library.getNode2(selection.selectedNodeId());
    m_textBox.setText(note);
    m_textBox.setSelStart(0);
    m_textBox.setSelLength(kNoteSelection);
    m_viewer->setCtlOff(&m_textBox);
    showPane(nullptr);
    showPane(m_backPicture);
    if (m_textBox.Text().isEmpty()) m_messages(QStringLiteral("Text note not defined."));
  } catch (const std::exception&) {
    // nothing is reported
  }
}

// The note is written to the next of the rotating temporary names; a note
// the viewer cannot show leaves the viewer's own message.
void BookView::showFileNote(store::Library& library, const TreeSelection& selection) {
  try {
    m_messages(QString());
    QByteArray bytes;
    QString format;
    if (library.getNode1(selection.selectedNodeId(), bytes, format) <= 0) {
      m_messages(QStringLiteral("File note not defined."));
      return;
    }
    const QString file = manager::ModUI::cfilePath->tmpFileName(format);
    if (file.isEmpty()) return;
    platform::locations::writePrivateFile(file, bytes);
    m_viewer->showfile(file, format);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

}  // namespace browser
