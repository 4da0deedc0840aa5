// New, empty books made from the library menu: a text book, or an Office
// book holding the blank document of its format that the program carries.

#include "foundation/cls_file_path.h"
#include "manager/ui/book_view.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/text/encoding.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr qint32 kArchiveAttr = 32;
constexpr qint32 kBackColorAsIs = -999;

// The resource of the blank document of a format; 0 for a format without.
int blankResource(const QString& gs) {
  if (gs == u"doc") return 149;
  if (gs == u"xls") return 150;
  if (gs == u"ppt") return 151;
  return 0;
}

}  // namespace

// The blank is stored as imported content is; the book keeps its format.
qint32 BookView::storeDocTemplate(qint32 id, qint32 pid, const QString& gs) {
  const int resource = blankResource(gs);
  if (resource == 0) return 0;
  const std::optional<QByteArray> blank = toolkit::resources::customResource(resource);
  if (!blank) return 0;
  return library().updateBinData(id, pid, *blank, static_cast<qint32>(blank->size()), QString());
}

// The book goes into the selected class, or beside the selected book. The
// name is compared as the store will keep it (cut to the title field), so a
// long name never finds its way onto a book that is already there.
void BookView::createDocument(const QString& gs) {
  try {
    TreeNode* node = selectedNode();
    if (node == nullptr)
      throw platform::Error(QStringLiteral("No node of the library tree is selected."));
    if (m_newDocName.isEmpty()) m_newDocName = node->text();
    TreeNode* target = node->tag() == u"nr" ? node->parent() : node;
    if (target == nullptr) throw platform::Error(QStringLiteral("The book has no class node."));
    const QString parentKey = target->key();
    const qint32 parentId = idOfKey(parentKey);
    const QString name = platform::ui::prompter().inputBox(
        QStringLiteral("Please Enter a New Docment Name"), m_newDocName, QString());
    if (name.isEmpty()) return;
    m_newDocName = name;
    if (library().btExist(parentId, platform::text::leftWhole(name, library().btSize()), gs)) {
      m_host.showmsg(name + QStringLiteral(" Docment exist, can't be created!"), 0);
      return;
    }
    const qint32 id = library().insertNRBT(name, parentId, gs, kArchiveAttr);
    if (id <= 0) return;
    if (clsFilePath().isDocLiked(gs)) storeDocTemplate(id, parentId, gs);
    library().addNode(m_controls.tree, id, false, parentKey, name, false, kBackColorAsIs);
    m_controls.tree.setSelectedNode(m_controls.tree.find(idToKey(id)));
    m_host.tvw1_Click();
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("create doc error: ") + platform::currentFailureDescription(), 0);
  }
}

}  // namespace manager
