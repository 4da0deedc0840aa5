// The registry file: the user hive is the input; its keys are walked (to a
// bounded depth and count), their values read, and one value written.
#include <QFile>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"
#include "platform/registry/registry.h"

using namespace platform::registry;

namespace {

constexpr int kKeysVisited = 256;

void walk(const Registry& registry, Root root) {
  std::vector<QString> pending{QString()};
  int visited = 0;
  while (!pending.empty() && visited++ < kKeysVisited) {
    const QString key = pending.back();
    pending.pop_back();
    for (const Value& value : registry.values(root, key)) (void)value.toText();
    for (const QString& sub : registry.subKeys(root, key))
      pending.push_back(key.isEmpty() ? sub : key + QLatin1Char('\\') + sub);
  }
}

}  // namespace

int fuzztargets::registry(const uint8_t* data, size_t size) {
  const QString user = fuzzsupport::writeInput(QStringLiteral("registry.json"), data, size);
  Registry registry(
      HiveFiles{{fuzzsupport::folder() + QStringLiteral("machine.json"), true}, {user, false}});
  try {
    walk(registry, Root::CurrentUser);
    walk(registry, Root::ClassesRoot);
    (void)registry.readText(Root::ClassesRoot, QStringLiteral(".ebl"), QString());
    registry.setString(Root::CurrentUser, QStringLiteral("Software\\VORN"), QStringLiteral("Path"),
                       QStringLiteral("/tmp"));
    registry.deleteKey(Root::CurrentUser, QStringLiteral("Software\\VORN"), Subkeys::DeleteToo);
  } catch (const platform::Error&) {
    // a damaged hive is refused with a reason
  }
  return 0;
}
