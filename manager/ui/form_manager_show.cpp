#include <QAction>
#include <QLineEdit>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/locations.h"
#include "platform/text/text_reading.h"
#include "platform/widgets/wait_cursor.h"
#include "store/book_to_show.h"
#include "store/library.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/form_book.h"
#include "viewers/form_note.h"
#include "viewers/form_thunmb.h"
#include "viewers/full_window_show.h"
#include "viewers/picture_browser.h"
#include "viewers/stored_book_show.h"

namespace {

using platform::ui::TreeNode;

constexpr int kReaderSelection = 3;
constexpr int kKeyS = 83;
constexpr int kKeyZ = 90;
const QString kUserManual = QStringLiteral("VORNManager_UserManual.doc");

bool isBook(const TreeNode* node) {
  return node != nullptr && node->tag() == u"nr";
}

}  // namespace

void FormQuillmoor书库管理器::connectShowCommands() {
  onMenuCommand("menu_全屏显示1", [this] { menu_全屏显示1_Click(); });
  onMenuCommand("menu_全屏浏览", [this] { showPictureBrowser(); });
  onMenuCommand("menu_用notepad打开", [this] { menu_用notepad打开_Click(); });
  onMenuCommand("menu_showUserManual", [this] { menu_showUserManual_Click(); });
  onMenuCommand("menu_bookNotes", [this] { menu_bookNotes_Click(); });
  onMenuCommand("menu_图像扩展", [this] { menu_图像扩展_Click(); });
  onMenuCommand("menu_图片加边框", [this] { menu_图片加边框_Click(); });
  onMenuCommand("menu_缩略图浏览jpg", [this] { menu_缩略图浏览jpg_Click(); });
  onMenuCommand("menu_设为桌面墙纸", [this] { menu_设为桌面墙纸_Click(); });
  onMenuCommand("menu_exportPicToFile", [this] { menu_exportPicToFile_Click(); });
  setToolCommand(QStringLiteral("fullview"), [this] { menu_全屏显示1_Click(); });
  setToolCommand(QStringLiteral("help"), [this] { menu_showUserManual_Click(); });
  setShowSelectedCommand([this] { tvw1_DblClick(); });
  QObject::connect(m_tvw1, &QTreeWidget::itemDoubleClicked, this,
                   [this] { runCommand([this] { tvw1_DblClick(); }); });
}

// ---- Showing the selected book ----

void FormQuillmoor书库管理器::tvw1_DblClick() {
  showSelectedBook(true);
}

// Status panel 1 is cleared first, but painted cleared only before a show
// that may take a while: a picture's status text follows its show at once and
// paints the panel with everything else that changed, without a second round
// of painting and messages for a cleared panel.
void FormQuillmoor书库管理器::showSelectedBook(bool focusTree) {
  platform::ui::WaitCursorScope wait;
  m_run->holdText(QString(), 1);
  const auto showClearedPanel = [this] {
    if (m_run->textHeld(1)) m_run->turn();
  };
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (!isBook(node)) {
      showPane(nullptr);
      showClearedPanel();
      return;
    }
    m_text1->setText(node->text());
    const qint32 id = idOfKey(node->key());
    if (m_cbook->isLocked(id) && !unlockClassesAbove(id)) {
      showPane(nullptr);
      showmsg(QStringLiteral("Password is wrong or operation cancelled!"), 1);
      return;
    }
    // The caret of the book left stays with its entries of the ring.
    if (m_shownBookID != 0 && m_rt1->isVisible()) updateRingCaret(m_shownBookID, m_rt1->SelStart());
    const viewers::ShownBook shown =
        viewers::showBook(*m_cbook, *m_cmedia, id, [&](const viewers::ShownBook& book) {
          if (!book.read) {
            showPane(nullptr);
          } else if (book.media) {
            showPane(nullptr);
            showClearedPanel();
          } else {
            // The viewer shows the content in its own pane, which stays up:
            // hidden first, it would be shown again and repainted whole.
            hidePanesBut(m_picture3);
            if (!clsFilePath().isJpgLiked(book.format.toLower())) showClearedPanel();
          }
          return true;
        });
    if (shown.shown) markShown(id, shown.format);
    if (shown.read && !shown.media) ModPublic::setShownTextWallPaper(*m_rt1, Picture3());
    // A content the viewer refused keeps the viewer's message.
    const QString status = shown.shown || !shown.read || shown.media ? shown.status() : QString();
    if (!status.isEmpty()) showmsg(status, 1);
    showClearedPanel();
    recordSelection(id);
    if (focusTree) m_tvw1->setFocus();
  } catch (const std::exception&) {
    // an error on the way ends the showing silently, with the panel cleared
    try {
      showClearedPanel();
    } catch (const std::exception&) {
      // a status text that cannot be shown is dropped
    }
  }
}

void FormQuillmoor书库管理器::markShown(qint32 id, const QString& format) {
  m_shownBookID = id;
  m_shownFormat = format;
}

bool FormQuillmoor书库管理器::showID(qint32 id) {
  try {
    const viewers::ShownBook shown = viewers::showStoredBook(*m_cbook, *m_cmedia, id);
    if (!shown.shown) return false;
    markShown(id, shown.format);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void FormQuillmoor书库管理器::fmThumb_showBookID(qint32 id, qint32 bookId, bool& handled) {
  if (id != hwnd()) return;
  showID(bookId);
  handled = true;
}

// ---- Full views ----

void FormQuillmoor书库管理器::menu_全屏显示1_Click() {
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  const qint32 id = idOfKey(node->key());
  const QString gs = isBook(node) ? m_cbook->gsByid(id).toLower() : QString();
  const clsFilePath files;
  const auto throughTempFile = [this, id, &gs] {
    const QString file = bookToTempFile(id);
    if (!file.isEmpty()) showFullWindow(file, gs);
  };
  if (isBook(node) && m_cbook->bookISAMedia(id)) {
    const QString file = m_cbook->mediaFileToShow(id);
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
    showmsg(QStringLiteral("This kind of doc can not be view in full view mode."), 1);
  }
}

void FormQuillmoor书库管理器::showFullWindow(const QString& file, const QString& gs) {
  if (!viewers::showFullWindow(*m_cmedia, file, gs)) {
    showmsg(QStringLiteral("Full screen/window show is not available for this doc type."), 1);
  }
}

QString FormQuillmoor书库管理器::bookToTempFile(qint32 id) {
  return viewers::bookToTempFile(*m_cbook, id, false);
}

void FormQuillmoor书库管理器::showTextFullScreen(qint32 id) {
  if (!m_rt1->isVisible() || id == 0) return;
  viewers::FormBook& reader = viewers::FormBook::instance();
  reader.setCbooklib(m_cbook.get());
  reader.setCurrBookID(id);
  reader.setSelstart(m_rt1->SelStart());
  reader.exec();
  const qint32 last = reader.currBookID();
  if (last == 0) return;
  gotoBookID(last, true);
  m_rt1->setSelStart(reader.selstart());
  m_rt1->setSelLength(kReaderSelection);
}

void FormQuillmoor书库管理器::showPictureBrowser() {
  platform::ui::WaitCursorScope wait;
  viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
  browser.setCbook(m_cbook.get());
  if (TreeNode* node = m_tvw1->selectedNode()) {
    if (isBook(node)) {
      browser.setLxName(node->parent() ? node->parent()->text() : QString());
    } else {
      browser.setLxName(node->text());
    }
    browser.setBtId(idOfKey(node->key()));
  }
  browser.show();
}

// ---- The desktop, the manual and the notes ----

void FormQuillmoor书库管理器::menu_用notepad打开_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    if (m_cbook->bookISAMedia(id)) {
      m_cbook->showShell(id, false, 0);
      return;
    }
    const store::BookToShow book = m_cbook->bookToShow(id);
    if (book.size == -1) return;
    const QString file = ModUI::cfilePath->tmpFileName(book.format.toLower(), book.title);
    if (file.isEmpty()) return;
    platform::locations::writePrivateFile(file, book.content);
    ModUI::cfilePath->shellShowFile(file, QString(), 0);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void FormQuillmoor书库管理器::menu_showUserManual_Click() {
  const QString file = platform::locations::findShippedFile(kUserManual);
  if (file.isEmpty()) {
    showmsg(kUserManual + QStringLiteral(" not exist."), 1);
    return;
  }
  hideListPanes();
  showOfficeFile(file);
}

void FormQuillmoor书库管理器::showOfficeFile(const QString& file) {
  // The manual is no book: nothing typed over it is saved anywhere.
  markShown(0, QString());
  m_cmedia->showfile(file, QStringLiteral("doc"), QString());
}

void FormQuillmoor书库管理器::menu_bookNotes_Click() {
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  viewers::FormNote& notes = viewers::FormNote::instance();
  notes.setCbook(m_cbook.get());
  notes.setBookID(idOfKey(node->key()));
  notes.show();
  notes.activateWindow();
  notes.setFocus();
}

// ---- Saving the shown text ----

void FormQuillmoor书库管理器::rt1_KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyS && shift != 0) saveShownText();
  picture1_KeyDown(keyCode, shift);
}

void FormQuillmoor书库管理器::picture1_KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyZ && shift != 0)
    runCommand([this] { m_transfers->exportSelectedToPrestoredLib(); });
}

// The text box's whole text into the selected book, written the way its
// stored text was (an unedited text keeps its bytes); refused unless that
// book is the one the box shows, so a class's content row or another book
// is never overwritten, and refused with its reason when the edited text
// cannot be written back in the book's encoding.
void FormQuillmoor书库管理器::saveShownText() {
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  const qint32 id = idOfKey(node->key());
  bool ok = false;
  bool unknownEncoding = false;
  try {
    if (isBook(node) && id == m_shownBookID && m_cmedia->currentControl() == m_rt1) {
      const QByteArray stored = m_cbook->contentOf(id);
      const std::optional<QByteArray> bytes = platform::text::savedTextBytes(stored, m_rt1->Text());
      unknownEncoding = !bytes;
      ok = bytes && !bytes->isEmpty() && (*bytes == stored || m_cbook->putNR(id, *bytes));
    }
  } catch (const std::exception&) {
    ok = false;
  }
  const QString title = m_cbook->BTByID(id);
  if (unknownEncoding) {
    showmsg(title + QStringLiteral(": not a text in a known encoding; not saved."), 1);
    return;
  }
  showmsg(title + (ok ? QStringLiteral(" saved. ") : QStringLiteral(" saving failure!")), 1);
}
