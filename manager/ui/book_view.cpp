// Showing the selected book in the viewer, its full views, the desktop's
// program, the manual and the notes, saving the shown text and the reading
// position kept per library.

#include "manager/ui/book_view.h"

#include <QLineEdit>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/mod_ui.h"
#include "manager/ui/record_keys.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/text/text_reading.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "store/book_to_show.h"
#include "store/library.h"
#include "store/write_refusal_text.h"
#include "toolkit/core/command_run.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/form_book.h"
#include "viewers/form_note.h"
#include "viewers/full_window_show.h"
#include "viewers/picture_browser.h"
#include "viewers/stored_book_show.h"
#include "viewers/word_position.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr int kReaderSelection = 3;
constexpr int kSelectedCharacters = 4;
const QString kUserManual = QStringLiteral("VORNManager_UserManual.doc");

bool isBook(const TreeNode* node) {
  return node != nullptr && node->tag() == u"nr";
}

// The settings section of a library: its file title.
QString librarySection(const QString& path) {
  return clsFilePath().getFileTitleName(path);
}

}  // namespace

TreeNode* BookView::selectedNode() const {
  return m_controls.tree.selectedNode();
}

store::Library& BookView::library() const {
  return *m_host.cbook();
}

toolkit::PictureBox* BookView::pictureBox() const {
  return dynamic_cast<toolkit::PictureBox*>(m_controls.picture3.data());
}

void BookView::hideViewer() {
  m_controls.media.setCtlOff(nullptr);
  m_controls.media.visiable(false);
}

void BookView::showPictureFile(const QString& file) {
  m_controls.media.showfile(file, QStringLiteral("jpg"));
}

// Status panel 1 is cleared first, but painted cleared only before a show
// that may take a while: a picture's status text follows its show at once and
// paints the panel with everything else that changed, without a second round
// of painting and messages for a cleared panel.
void BookView::showSelectedBook(bool focusTree) {
  platform::ui::WaitCursorScope wait;
  m_host.commandRun().holdText(QString(), 1);
  const auto showClearedPanel = [this] {
    if (m_host.commandRun().textHeld(1)) m_host.commandRun().turn();
  };
  try {
    TreeNode* node = selectedNode();
    if (!isBook(node)) {
      m_host.showPane(nullptr);
      showClearedPanel();
      return;
    }
    m_controls.titleBox.setText(node->text());
    const qint32 id = idOfKey(node->key());
    if (library().isLocked(id) && !m_host.unlockClassesAbove(id)) {
      m_host.showPane(nullptr);
      m_host.showmsg(QStringLiteral("Password is wrong or operation cancelled!"), 1);
      return;
    }
    // The caret of the book left stays with its entries of the ring.
    if (m_shownBookID != 0 && m_controls.text.isVisible())
      m_host.updateRingCaret(m_shownBookID, m_controls.text.SelStart());
    const viewers::ShownBook shown =
        viewers::showBook(library(), m_controls.media, id, [&](const viewers::ShownBook& book) {
          if (!book.read) {
            m_host.showPane(nullptr);
          } else if (book.media) {
            m_host.showPane(nullptr);
            showClearedPanel();
          } else {
            // The viewer shows the content in its own pane, which stays up:
            // hidden first, it would be shown again and repainted whole.
            m_host.hidePanesBut(m_controls.picture3);
            if (!clsFilePath().isJpgLiked(book.format.toLower())) showClearedPanel();
          }
          return true;
        });
    if (shown.shown) markShown(id, shown.format);
    if (shown.read && !shown.media) ModPublic::setShownTextWallPaper(m_controls.text, pictureBox());
    // A content the viewer refused keeps the viewer's message.
    const QString status = shown.shown || !shown.read || shown.media ? shown.status() : QString();
    if (!status.isEmpty()) m_host.showmsg(status, 1);
    showClearedPanel();
    m_host.recordSelection(id);
    if (focusTree) m_controls.tree.setFocus();
  } catch (const std::exception&) {
    // an error on the way ends the showing silently, with the panel cleared
    try {
      showClearedPanel();
    } catch (const std::exception&) {
      // a status text that cannot be shown is dropped
    }
  }
}

void BookView::markShown(qint32 id, const QString& format) {
  m_shownBookID = id;
  m_shownFormat = format;
}

bool BookView::showID(qint32 id) {
  try {
    const viewers::ShownBook shown = viewers::showStoredBook(library(), m_controls.media, id);
    if (!shown.shown) return false;
    markShown(id, shown.format);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void BookView::fmThumb_showBookID(qint32 id, qint32 bookId, bool& handled) {
  if (id != m_host.hwnd()) return;
  showID(bookId);
  handled = true;
}

void BookView::showFullView() {
  TreeNode* node = selectedNode();
  if (node == nullptr) return;
  const qint32 id = idOfKey(node->key());
  const QString gs = isBook(node) ? library().gsByid(id).toLower() : QString();
  const clsFilePath files;
  const auto throughTempFile = [this, id, &gs] {
    const QString file = bookToTempFile(id);
    if (!file.isEmpty()) showFullWindow(file, gs);
  };
  if (isBook(node) && library().bookISAMedia(id)) {
    const QString file = library().mediaFileToShow(id);
    if (!file.isEmpty()) showFullWindow(file, gs);
  } else if (!gs.isEmpty() && files.isJpgLiked(gs)) {
    showPictureBrowser();
  } else if (!gs.isEmpty() && files.isTxtLiked(gs)) {
    showTextFullScreen(id);
  } else if (!gs.isEmpty() &&
             (gs == u"swf" || gs == u"pdf" || files.isHtmLiked(gs) || files.isWMPLiked(gs) ||
              files.isDocLiked(gs) || files.isRMLiked(gs) || files.isLinked(gs))) {
    throughTempFile();
  } else {
    m_host.showmsg(QStringLiteral("This kind of doc can not be view in full view mode."), 1);
  }
}

void BookView::showFullWindow(const QString& file, const QString& gs) {
  if (!viewers::showFullWindow(m_controls.media, file, gs)) {
    m_host.showmsg(QStringLiteral("Full screen/window show is not available for this doc type."),
                   1);
  }
}

QString BookView::bookToTempFile(qint32 id) {
  return viewers::bookToTempFile(library(), id, false);
}

void BookView::showTextFullScreen(qint32 id) {
  if (!m_controls.text.isVisible() || id == 0) return;
  viewers::FormBook& reader = viewers::FormBook::instance();
  reader.setCbooklib(m_host.cbook());
  reader.setCurrBookID(id);
  reader.setSelstart(m_controls.text.SelStart());
  reader.exec();
  const qint32 last = reader.currBookID();
  if (last == 0) return;
  m_host.gotoBookID(last, true);
  m_controls.text.setSelStart(reader.selstart());
  m_controls.text.setSelLength(kReaderSelection);
}

void BookView::showPictureBrowser() {
  platform::ui::WaitCursorScope wait;
  viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
  browser.setCbook(m_host.cbook());
  if (TreeNode* node = selectedNode()) {
    if (isBook(node)) {
      browser.setLxName(node->parent() ? node->parent()->text() : QString());
    } else {
      browser.setLxName(node->text());
    }
    browser.setBtId(idOfKey(node->key()));
  }
  toolkit::form::showOverOwner(browser, m_controls.surface);
}

void BookView::openWithDesktop() {
  try {
    TreeNode* node = selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    if (library().bookISAMedia(id)) {
      library().showShell(id, false, 0);
      return;
    }
    const store::BookToShow book = library().bookToShow(id);
    if (book.size == -1) return;
    const QString file = ModUI::cfilePath->tmpFileName(book.format.toLower(), book.title);
    if (file.isEmpty()) return;
    platform::locations::writePrivateFile(file, book.content);
    ModUI::cfilePath->shellShowFile(file, QString(), 0);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void BookView::showUserManual() {
  const QString file = platform::locations::findShippedFile(kUserManual);
  if (file.isEmpty()) {
    m_host.showmsg(kUserManual + QStringLiteral(" not exist."), 1);
    return;
  }
  m_host.hideListPanes();
  showOfficeFile(file);
}

void BookView::showOfficeFile(const QString& file) {
  // The manual is no book: nothing typed over it is saved anywhere.
  markShown(0, QString());
  m_controls.media.showfile(file, QStringLiteral("doc"), QString());
}

void BookView::showNotes() {
  TreeNode* node = selectedNode();
  if (node == nullptr) return;
  viewers::FormNote& notes = viewers::FormNote::instance();
  notes.setCbook(m_host.cbook());
  notes.setBookID(idOfKey(node->key()));
  notes.show();
  notes.activateWindow();
  notes.setFocus();
}

// The text box's whole text into the selected book, written the way its
// stored text was (an unedited text keeps its bytes); refused unless that
// book is the one the box shows, so a class's content row or another book
// is never overwritten, and refused with its reason when the edited text
// cannot be written back in the book's encoding.
void BookView::saveShownText() {
  TreeNode* node = selectedNode();
  if (node == nullptr) return;
  const qint32 id = idOfKey(node->key());
  bool ok = false;
  bool unknownEncoding = false;
  try {
    if (isBook(node) && id == m_shownBookID &&
        m_controls.media.currentControl() == &m_controls.text) {
      const QByteArray stored = library().contentOf(id);
      const std::optional<QByteArray> bytes =
          platform::text::savedTextBytes(stored, m_controls.text.Text());
      unknownEncoding = !bytes;
      ok = bytes && !bytes->isEmpty() && (*bytes == stored || library().putNR(id, *bytes));
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // The text stays in the box as typed, to be saved again.
  const bool busy = !ok && library().lastFailureBusy();
  const QString title = library().BTByID(id);
  if (unknownEncoding) {
    m_host.showmsg(title + QStringLiteral(": not a text in a known encoding; not saved."), 1);
    return;
  }
  m_host.showmsg(title + (ok     ? QStringLiteral(" saved. ")
                          : busy ? QStringLiteral(" saving failure! ") + store::busyRefusalText()
                                 : QStringLiteral(" saving failure!")),
                 1);
}

// The picture of the selected book again, for the viewer's new size.
void BookView::redrawShownPicture() {
  if (!m_controls.picture1 || !m_controls.picture1->isVisible() || !m_host.cbook()) return;
  platform::ui::TreeNode* node = selectedNode();
  if (node == nullptr) return;
  try {
    m_controls.media.showpic(library().contentOf(idOfKey(node->key())), m_fitPictures);
  } catch (const std::exception&) {
    // the picture keeps its old drawing
  }
}

void BookView::showViewerControl(const QString& name) {
  try {
    m_controls.media.setCtlOff(nullptr);
    m_controls.media.visiable(true);
    const bool office = name == u"dso1";
    QWidget* control = m_controls.media.getControl(name);
    if (control == nullptr) {
      const QString shown = office ? QStringLiteral("Office Control") : name;
      m_host.showmsg(shown + QStringLiteral(" Is Not Available."), 1);
      return;
    }
    m_controls.media.setCtlOff(control);
    if (office) control->activateWindow();
  } catch (const std::exception& e) {
    m_host.showmsg(platform::formatFailure(QStringLiteral("Show Control"), e), 1);
  }
}

qint32 BookView::getReadingPosition() const {
  QWidget* current = m_controls.media.currentControl();
  if (current == nullptr) return 0;
  if (current == &m_controls.text) return m_controls.text.SelStart();
  if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(current)) {
    return Modtree3::getWordPos(*office);
  }
  return 0;
}

bool BookView::setReadingPosition(qint32 position) {
  QWidget* current = m_controls.media.currentControl();
  if (current == nullptr) return true;
  if (current == &m_controls.text) {
    m_controls.text.setSelStart(position);
    m_controls.text.setSelLength(kSelectedCharacters);
  } else if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(current)) {
    Modtree3::gotoWordPos(*office, position);
  }
  return true;
}

void BookView::saveReadingPosition() {
  platform::ui::TreeNode* node = selectedNode();
  if (node == nullptr || !m_host.cbook()) return;
  Modini::iniSection = librarySection(library().myDBName());
  Modini::writeIni(QStringLiteral("currBookID"), node->key());
  Modini::writeIni(QStringLiteral("bookPos"), QString::number(getReadingPosition()));
}

void BookView::restoreReadingPosition() {
  try {
    Modini::iniSection = librarySection(m_host.currentLibraryPath());
    const qint32 id = idOfKey(Modini::readIni(QStringLiteral("currBookID")));
    if (id <= 0) return;
    m_host.gotoBookID(id, true);
    platform::ui::TreeNode* node = selectedNode();
    if (node == nullptr || node->tag() != u"nr") return;
    Modini::iniSection = librarySection(m_host.currentLibraryPath());
    const QString position = foundation::trimSpaces(Modini::readIni(QStringLiteral("bookPos")));
    if (!position.isEmpty()) setReadingPosition(static_cast<qint32>(platform::vb::Val(position)));
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("Pos Error: ") + platform::currentFailureDescription(), 1);
  }
}

}  // namespace manager
