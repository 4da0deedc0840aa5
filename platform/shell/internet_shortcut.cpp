/*
 * Turns an address into the text of an internet shortcut and back. The byte-level functions do the
 * format work alone, and the file functions add reading through readShortcutFile and writing
 * through QSaveFile. Failures leave as Error.
 */
#include "platform/shell/internet_shortcut.h"

#include <QSaveFile>

#include "platform/error.h"
#include "platform/shell/private/shortcut_file.h"
#include "platform/text/encoding.h"

namespace platform::shell {

namespace {

const QString kSection = QStringLiteral("InternetShortcut");
const QString kUrlKey = QStringLiteral("URL");

}  // namespace

QString parseInternetShortcut(QByteArrayView bytes) {
  const QString content = text::decodeText(bytes);
  bool inSection = false;
  for (QStringView line : QStringView(content).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // A lone "[" fails the endsWith test first, so sliced is never given a negative length.
      inSection =
          line.endsWith(QLatin1Char(']')) &&
          line.sliced(1, line.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && line.first(eq).trimmed().compare(kUrlKey, Qt::CaseInsensitive) == 0)
      return line.sliced(eq + 1).trimmed().toString();
  }
  throw Error(QStringLiteral("The internet shortcut holds no address."), 0, ErrorKind::Format);
}

QString readInternetShortcut(const QString& path) {
  return parseInternetShortcut(readShortcutFile(path, kMaxInternetShortcutBytes));
}

QByteArray buildInternetShortcut(const QString& url) {
  if (url.contains(QLatin1Char('\n')) || url.contains(QLatin1Char('\r')))
    throw Error(QStringLiteral("An internet address cannot hold a line break."), 0,
                ErrorKind::Format);
  return text::encodeAnsi(QStringLiteral("[InternetShortcut]\r\nURL=") + url +
                          QStringLiteral("\r\n"));
}

void writeInternetShortcut(const QString& path, const QString& url) {
  // Built before the file is opened, so a refused address leaves an existing shortcut untouched.
  const QByteArray bytes = buildInternetShortcut(url);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot write the shortcut %1: %2").arg(path, file.errorString()), 0,
                ErrorKind::Io);
}

}  // namespace platform::shell
