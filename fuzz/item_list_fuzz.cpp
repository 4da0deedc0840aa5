// The list file of "--items-from": the input is the list, each item followed
// by a zero byte, read for the manager's import. Every item that is not
// empty comes back, in its place, as the bytes of its name.
#include <QStringList>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "manager/mod_ui.h"
#include "platform/text/encoding.h"

int fuzztargets::itemList(const uint8_t* data, size_t size) {
  const QString list = fuzzsupport::writeInput(QStringLiteral("items"), data, size);
  ModUI::cmdLineRec rec;
  const std::int32_t count = manager::ModUI::parseCommandLine(
      rec, {QStringLiteral("-n"), manager::ModUI::kItemsFromOption, list});
  qsizetype listed = 0;
  for (const QByteArray& item : fuzzsupport::bytesOf(data, size).split('\0')) {
    if (item.isEmpty()) continue;
    ++listed;
    if (listed >= rec.items.size() || platform::text::encodeFileName(rec.items[listed]) != item)
      __builtin_trap();
  }
  if (count != listed || rec.items.size() <= count) __builtin_trap();
  return 0;
}
