#include "toolkit/core/blank_documents.h"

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
  // Compared before subtracting, so that no id overflows.
  if (id < kFirstBlankDocument || id >= kFirstBlankDocument + int(blanks.size()))
    return std::nullopt;
  const QByteArray& blank = blanks[id - kFirstBlankDocument];
  if (blank.isEmpty()) return std::nullopt;
  return blank;
}

}  // namespace toolkit::resources
