#include "manager/personal_library.h"

#include "store/ctreebook.h"

namespace ManagerLibrary {
namespace {

constexpr const char* kPersonalClasses[] = {"My Documents",    "My Pictures",  "My Musics",
                                            "My Working Docs", "My Life Docs", "My Books"};
constexpr qint32 kClassAttributes = 32;
constexpr qint32 kRootId = 1;

}  // namespace

bool createPersonalLib(const QString& path) {
  const QString tree = QStringLiteral("tree");
  const QString content = QStringLiteral("nr");
  if (!ctreebook().createBookMDB(path, tree, content)) return false;
  ctreebook store;
  if (!store.openDB(path, tree, content)) return false;
  bool added = true;
  for (const char* title : kPersonalClasses) {
    if (store.insertPathBT(QString::fromLatin1(title), kRootId, kClassAttributes) <= 0) {
      added = false;
      break;
    }
  }
  store.closeDB();
  return added;
}

}  // namespace ManagerLibrary
