/*
 * Hands out the contents of three blank Office documents embedded in the program, looked up by
 * consecutive ids.
 */
#include "toolkit/blank_documents.h"

#include <QFile>
#include <array>

namespace toolkit::resources {
namespace {

constexpr int kFirstBlankDocument = 149;

QByteArray embedded(const char* name) {
  QFile file(QStringLiteral(":/office/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

std::optional<QByteArray> blankDocument(int id) {
  // Read once: the resource compiler stores them compressed.
  static const std::array<QByteArray, 3> blanks{embedded("blank.doc"), embedded("blank.xls"),
                                                embedded("blank.ppt")};
  // Id 149 gives the doc, 150 the xls and 151 the ppt; other ids, and a resource that did not
  // open, give nullopt.
  const int index = id - kFirstBlankDocument;
  if (index < 0 || index >= int(blanks.size()) || blanks[index].isEmpty()) return std::nullopt;
  return blanks[index];
}

}  // namespace toolkit::resources
