#include "browser/full_show.h"

#include "browser/form_browser_reader.h"
#include "browser/node_key.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "toolkit/form_basics.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/full_window_show.h"
#include "viewers/picture_browser.h"

namespace browser {

namespace {

using platform::ui::TreeNode;

const QString kNotAvailable = QStringLiteral("Full show is not available for this doc type.");

bool isBook(const TreeNode& node) {
  return node.tag() == u"nr";
}

// Formats shown from a temporary copy in the full-window viewer.
bool showsInFullWindow(const QString& gs) {
  const clsFilePath files;
  return gs == u"swf" || gs == u"pdf" || files.isHtmLiked(gs) || files.isWMPLiked(gs) ||
         files.isDocLiked(gs) || files.isRMLiked(gs) || files.isLinked(gs);
}

}  // namespace

FullShow::FullShow(QWidget& owner, toolkit::TreeView& tree, toolkit::RichTextBox& text,
                   Window& window)
    : m_owner(owner), m_tree(tree), m_text(text), m_window(window) {}

FormBook* FullShow::reader() const {
  return m_reader;
}

// A media book shows from its own file; other books by their format, a
// class having none.
void FullShow::showSelected() {
  try {
    const TreeNode* node = m_tree.selectedNode();
    store::Library* books = m_window.store();
    if (node == nullptr || books == nullptr) return;
    const qint32 id = nodeKeyId(node->key());
    const QString gs = isBook(*node) ? books->gsByid(id).toLower() : QString();
    const clsFilePath files;
    if (isBook(*node) && books->bookISAMedia(id)) {
      const QString file = books->mediaFileToShow(id);
      if (!file.isEmpty()) showFullWindow(file, gs);
    } else if (!gs.isEmpty() && files.isJpgLiked(gs)) {
      showPicBrowser();
    } else if ((!gs.isEmpty() && files.isTxtLiked(gs)) ||
               (isBook(*node) && gs.isEmpty() && m_text.isVisible())) {
      // A text, or a book without a format that the pane shows as text.
      openReader();
    } else if (!gs.isEmpty() && showsInFullWindow(gs)) {
      const QString file = bookToTempFile(id);
      if (!file.isEmpty()) showFullWindow(file, gs);
    } else {
      m_window.showmsg(kNotAvailable);
    }
  } catch (const std::exception&) {
    // Full Screen Show ends quietly
  }
}

QString FullShow::bookToTempFile(qint32 id) {
  return viewers::bookToTempFile(*m_window.store(), id, true);
}

void FullShow::showFullWindow(const QString& file, const QString& gs) {
  if (!viewers::showFullWindow(*m_window.viewer(), file, gs)) m_window.showmsg(kNotAvailable);
}

// A reader closed earlier is on its way out: a new one takes the text.
void FullShow::openReader() {
  try {
    const TreeNode* node = m_tree.selectedNode();
    if (!m_text.isVisible() || node == nullptr) return;
    if (!m_reader || !m_reader->isVisible()) m_reader = new FormBook(&m_owner);
    m_reader->setTitleStr(m_window.store()->getPPathName(nodeKeyId(node->key()), true));
    m_reader->setBuffer(m_text.heldText());
    m_reader->setSelstart(m_text.SelStart());
    m_reader->show();
    m_reader->activateWindow();
  } catch (const std::exception&) {
    // the reader does not open
  }
}

// The picture browser opens on the selected book's class at that book, or
// on the selected class.
void FullShow::showPicBrowser() {
  platform::ui::WaitCursorScope wait;
  try {
    viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
    browser.setCbook(m_window.store());
    browser.setPicBackColor(Modini::pictureBackColor);
    if (TreeNode* node = m_tree.selectedNode()) {
      TreeNode* parent = node->parent();
      browser.setLxName(isBook(*node) ? (parent ? parent->text() : QString()) : node->text());
      browser.setBtId(nodeKeyId(node->key()));
    }
    toolkit::form::showOverOwner(browser, m_owner);
  } catch (const std::exception&) {
    // the picture browser does not open
  }
}

}  // namespace browser
