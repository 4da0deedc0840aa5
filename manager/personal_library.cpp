/*
 * Creates a library file through one store, then opens it through a second one to add the class
 * rows below the root, ending at the first failure with that store's error text copied out.
 */
#include "manager/personal_library.h"

#include "store/library.h"

namespace manager {

namespace ManagerLibrary {
namespace {

constexpr const char* kPersonalClasses[] = {"My Documents",    "My Pictures",  "My Musics",
                                            "My Working Docs", "My Life Docs", "My Books"};
constexpr qint32 kClassAttributes = 32;
constexpr qint32 kRootId = 1;

}  // namespace

bool createPersonalLib(const QString& path, QString* failure) {
  const auto failed = [failure](const store::Library& store) {
    if (failure != nullptr) *failure = store.lastError();
    return false;
  };
  const QString tree = QStringLiteral("tree");
  const QString content = QStringLiteral("nr");
  const auto maker = store::makeLibrary();
  if (!maker->createBookMDB(path, tree, content)) return failed(*maker);
  const auto library = store::makeLibrary();
  store::Library& store = *library;
  if (!store.openDB(path, tree, content)) return failed(store);
  for (const char* title : kPersonalClasses) {
    // A result of zero or less counts as failure. The error text is copied before closeDB, and
    // classes already added are not taken back.
    if (store.insertPathBT(QString::fromLatin1(title), kRootId, kClassAttributes) <= 0) {
      failed(store);
      store.closeDB();
      return false;
    }
  }
  store.closeDB();
  return true;
}

}  // namespace ManagerLibrary

}  // namespace manager
