// The reading of a drop from another program: the input is the drop's data,
// its parts separated by zero bytes: the file list (text/uri-list), the text
// (text/plain) and an encoded picture (image/png). The names are taken as a
// window takes them, each looked up on the disk once, and the picture
// decoded.
#include <QMimeData>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/window_services/drag_formats.h"

namespace ui = platform::ui;

int fuzztargets::drop(const uint8_t* data, size_t size) {
  const QList<QByteArray> parts = fuzzsupport::bytesOf(data, size).split('\0');
  QMimeData dropped;
  dropped.setData(QStringLiteral("text/uri-list"), parts.value(0));
  if (parts.size() > 1) dropped.setData(QStringLiteral("text/plain"), parts.value(1));
  if (parts.size() > 2) dropped.setData(QStringLiteral("image/png"), parts.value(2));
  if (const std::optional<QStringList> names = ui::droppedNames(dropped))
    (void)ui::droppedEntries(*names);
  (void)ui::hasDragText(dropped);
  (void)ui::dragPicture(dropped);
  return 0;
}
