/*
 * Imports a list of files into one class of the store, and words the closing message. The class's
 * tree rows are loaded first, then each file is stored, the progress bar is moved and, when a book
 * was made, its node is added and the totals grow. Stop is looked at before each file, so books
 * already made stay.
 */
#include "store/commands/import_into_class.h"

#include <QScopeGuard>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/window_services/tree_control.h"
#include "store/library.h"
#include "toolkit/core/command_run.h"

namespace store {

namespace {

// Loads the class's own rows into the tree before books are added to it.
void loadClassRows(store::Library& store, platform::ui::TreeControl& tree, qint32 classId) {
  platform::ui::TreeNode* node = tree.find(store::Library::nodeKey(classId));
  // A class without a node in the tree is passed over. The check must come before the first
  // addBookNode, which would give the node a child and so rule out loading.
  if (node != nullptr && node->children() == 0) {
    store.book2TVWsub(tree, node->key(), true, Modini::libraryBackColor);
  }
}

// " <n> <one or many> left out.", or nothing for none.
QString leftOutText(qint32 n, const QString& one, const QString& many) {
  if (n <= 0) return {};
  return QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many) +
         QStringLiteral(" left out.");
}

}  // namespace

// For 3, 1 and 0 the text is "3 files imported. 1 empty file left out."
QString importedText(qint32 count, qint32 emptyLeftOut, qint32 specialLeftOut) {
  return QString::number(count) + QStringLiteral(" files imported.") +
         leftOutText(emptyLeftOut, QStringLiteral("empty file"), QStringLiteral("empty files")) +
         leftOutText(specialLeftOut, QStringLiteral("pipe, socket or device"),
                     QStringLiteral("pipes, sockets or devices"));
}

ImportedFiles importIntoClass(store::Library& store, platform::ui::TreeControl* tree,
                              qint32 classId, const QStringList& paths, bool asLink,
                              toolkit::CommandRun& run, int panel) {
  if (tree != nullptr) loadClassRows(store, *tree, classId);
  const bool ownBar = !run.progressShown();
  if (ownBar) run.showProgress(static_cast<int>(paths.size()));
  // Runs on an exception too, but leaves a bar that the caller put up.
  const auto hideBar = qScopeGuard([&] {
    if (ownBar) run.hideProgress();
  });
  const clsFilePath names;
  const QString classKey = store::Library::nodeKey(classId);
  ImportedFiles imported;
  for (qsizetype i = 0; i < paths.size() && !run.stopRequested(); ++i) {
    const QString& file = paths[i];
    run.showText(QStringLiteral("Importing file <") + file + QStringLiteral(">......"), panel);
    const qint32 id = store.insertFile(classId, file, QString(), asLink);
    // Moved before the result is looked at, so files that gave no book count as steps too.
    run.setProgress(ownBar ? static_cast<int>(i + 1) : run.progressValue() + 1);
    if (id == 0) {
      if (store::Library::leftOutAsEmpty(file, asLink)) ++imported.emptyLeftOut;
      continue;
    }
    if (tree != nullptr) {
      // The format is the file's extension, as the store keeps it.
      store.addBookNode(*tree, id, classKey, names.getFileTitleName(file),
                        names.getFileExtName(file), false);
    }
    ++imported.count;
    imported.last = id;
  }
  return imported;
}

}  // namespace store
