#include "study/ui/document_view.h"

#include <QStringList>

#include "platform/document/word_document.h"
#include "viewers/c_media_show.h"

namespace study {
namespace {

QString paragraphText(const QString& path) {
  const auto doc = platform::document::WordDocument::open(path);
  QStringList lines;
  for (int i = 1; i <= doc.paragraphCount(); ++i) {
    QString text = doc.paragraphText(i);
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    lines << text;
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

void showWordDocument(CMediaShow& viewer, const QString& path) {
  if (CMediaShow::docIsAvailable()) {
    viewer.showfile(path, QStringLiteral("doc"));
    return;
  }
  const QByteArray text = paragraphText(path).toUtf8();
  viewer.showData(text, static_cast<qint32>(text.size()), QStringLiteral("txt"));
  viewer.visiable(true);
}

}  // namespace study
