#include <QPushButton>

#include "browser/form_browser.h"
#include "browser/form_browser_reader.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/widgets/wait_cursor.h"
#include "store/ctreebook.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/full_window_show.h"
#include "viewers/picture_browser.h"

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

FormBook* FormQuillmoor书库浏览器::reader() const {
  return m_reader;
}

// A media book shows from its own file; other books by their format, a
// class having none.
void FormQuillmoor书库浏览器::menu_全屏幕浏览_Click() {
  try {
    const TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || !m_cbook) return;
    const qint32 id = idOfKey(node->key());
    const QString gs = isBook(*node) ? m_cbook->gsByid(id).toLower() : QString();
    const clsFilePath files;
    if (isBook(*node) && m_cbook->bookISAMedia(id)) {
      const QString file = m_cbook->mediaFileToShow(id);
      if (!file.isEmpty()) showFullWindow(file, gs);
    } else if (!gs.isEmpty() && files.isJpgLiked(gs)) {
      showPicBrowser();
    } else if (!gs.isEmpty() && files.isTxtLiked(gs)) {
      openReader();
    } else if (!gs.isEmpty() && showsInFullWindow(gs)) {
      const QString file = bookToTempFile(id);
      if (!file.isEmpty()) showFullWindow(file, gs);
    } else {
      showmsg(kNotAvailable, 0);
    }
  } catch (const std::exception&) {
    // Full Screen Show ends quietly
  }
}

QString FormQuillmoor书库浏览器::bookToTempFile(qint32 id) {
  return viewers::bookToTempFile(*m_cbook, id, true);
}

void FormQuillmoor书库浏览器::showFullWindow(const QString& file, const QString& gs) {
  if (!viewers::showFullWindow(*m_cmedia, file, gs)) showmsg(kNotAvailable, 0);
}

// A reader closed earlier is on its way out: a new one takes the text.
void FormQuillmoor书库浏览器::openReader() {
  try {
    const TreeNode* node = m_tvw1->selectedNode();
    if (!m_rt1->isVisible() || node == nullptr) return;
    if (!m_reader || !m_reader->isVisible()) m_reader = new FormBook(this);
    m_reader->setTitleStr(m_cbook->getPPathName(idOfKey(node->key()), true));
    m_reader->setBuffer(m_rt1->heldText());
    m_reader->setSelstart(m_rt1->SelStart());
    m_reader->show();
    m_reader->activateWindow();
  } catch (const std::exception&) {
    // the reader does not open
  }
}

// The picture browser opens on the selected book's class at that book, or
// on the selected class.
void FormQuillmoor书库浏览器::showPicBrowser() {
  platform::ui::WaitCursorScope wait;
  try {
    viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
    browser.setCbook(m_cbook.get());
    browser.setPicBackColor(Modini::pictureBackColor);
    if (TreeNode* node = m_tvw1->selectedNode()) {
      TreeNode* parent = node->parent();
      browser.setLxName(isBook(*node) ? (parent ? parent->text() : QString()) : node->text());
      browser.setBtId(idOfKey(node->key()));
    }
    browser.show();
  } catch (const std::exception&) {
    // the picture browser does not open
  }
}
