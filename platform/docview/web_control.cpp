#include "platform/docview/web_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/error.h"
#include "platform/regular_file.h"
#include "platform/shell/desktop_opener.h"
#include "platform/text/encoding.h"

namespace platform::docview {
namespace {

// The charset a page declares in a meta tag, lower-cased; "" when none. Meta
// tags belong at the top of a page, so the first 4 KiB are looked at.
QString declaredCharset(QByteArrayView bytes) {
  static const QRegularExpression meta(
      QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9._:\-]+))"),
      QRegularExpression::CaseInsensitiveOption);
  const QString head = QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 4096)));
  return meta.match(head).captured(1).toLower();
}

bool isChineseCharset(const QString& charset) {
  return charset == QLatin1String("gb2312") || charset == QLatin1String("gbk") ||
         charset == QLatin1String("gb18030");
}

bool isBlank(const QString& target) {
  return target.trimmed().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString decodeHtmlPage(QByteArrayView bytes) {
  if (platform::text::byteOrderMark(bytes) != platform::text::ByteOrderMark::None)
    return platform::text::decodeText(bytes);
  const QString charset = declaredCharset(bytes);
  if (isChineseCharset(charset)) return platform::text::decodeGb18030(bytes);
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) {
      QString text = decoder.decode(bytes);
      // A page whose bytes do not fit its declaration is read as ANSI.
      if (!decoder.hasError()) return text;
    }
  }
  return platform::text::decodeAnsi(bytes);
}

namespace {

// The document loads a linked stylesheet only when the link names its type;
// pages often leave the type out, as "text/css" is what a stylesheet link
// means. Such links get the type written in.
QString withStylesheetTypes(const QString& html) {
  static const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression stylesheet(
      QStringLiteral("\\brel\\s*=\\s*[\"']?\\s*stylesheet\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression type(QStringLiteral("\\btype\\s*="),
                                       QRegularExpression::CaseInsensitiveOption);
  QString result;
  qsizetype copied = 0;
  for (auto it = link.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch tag = it.next();
    const QString text = tag.captured();
    if (!text.contains(stylesheet) || text.contains(type)) continue;
    result += QStringView(html).mid(copied, tag.capturedStart() + 5 - copied);
    result += QStringLiteral(" type=\"text/css\"");
    copied = tag.capturedStart() + 5;
  }
  if (copied == 0) return html;
  result += QStringView(html).mid(copied);
  return result;
}

}  // namespace

LocalPageBrowser::LocalPageBrowser(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

// The document hands over names resolved against the page's folder; only
// regular files inside the served folder are read. Anything else stays
// unfetched, as a missing resource: an empty one, since the document reads a
// local file itself when it is given none. A picture is handed over decoded,
// a blank one in place of what is left out or unreadable: given no picture,
// the document would load the name it found in the page straight from disk.
QVariant LocalPageBrowser::loadResource(int type, const QUrl& name) {
  const QString path = servedPath(name);
  QByteArray bytes;
  const bool read = !path.isEmpty() && platform::readRegularFile(path, kPageResourceCap, bytes);
  if (type == QTextDocument::ImageResource) {
    QImage picture;
    if (read) picture.loadFromData(bytes);
    if (picture.isNull()) {
      picture = QImage(1, 1, QImage::Format_ARGB32);
      picture.fill(Qt::transparent);
    }
    return picture;
  }
  if (!read) {
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
      return QStringLiteral("");
    return QByteArrayLiteral("");
  }
  if (type == QTextDocument::StyleSheetResource) return platform::text::decodeText(bytes);
  if (type == QTextDocument::HtmlResource) return decodeHtmlPage(bytes);
  return bytes;
}

// A name whose path leaves the folder, itself or through a symbolic link on
// the way, is not served. A missing file inside the folder keeps its path, so
// reading it fails as a missing file does.
QString LocalPageBrowser::servedPath(const QUrl& url) const {
  if (m_folder.isEmpty() || !url.isLocalFile()) return {};
  const QFileInfo info(QDir::cleanPath(url.toLocalFile()));
  QString real = info.canonicalFilePath();
  if (real.isEmpty()) {
    if (info.isSymLink()) return {};
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty()) return {};
    real = parent + QLatin1Char('/') + info.fileName();
  }
  return real.startsWith(m_folder) ? real : QString();
}

WebControl::WebControl(QWidget* parent)
    : DocumentControl(ControlKind::WebBrowser, parent), m_browser(new LocalPageBrowser(this)) {
  setContent(m_browser);
  QObject::connect(m_browser, &QTextBrowser::anchorClicked, this,
                   [this](const QUrl& link) { followLink(link); });
}

void WebControl::navigate(const QString& target) {
  if (isBlank(target)) {
    m_browser->clear();
    m_browser->setServedFolder({});
    m_page.clear();
    return;
  }
  const QUrl url = platform::shell::desktopUrlFor(target);
  if (!url.isLocalFile()) {
    navigateTo(url, target);
    return;
  }
  // The page's folder is what its links and pictures may reach.
  const QFileInfo page(QDir::cleanPath(url.toLocalFile()));
  const QString folder = QFileInfo(page.absolutePath()).canonicalFilePath();
  m_browser->setServedFolder(folder.isEmpty() ? QString() : folder + QLatin1Char('/'));
  navigateTo(url, target);
}

void WebControl::navigateTo(const QUrl& url, const QString& target) {
  if (!url.isValid())
    throw Error(QStringLiteral("The address %1 can not be opened: only local pages and http, "
                               "https and mailto addresses are.")
                    .arg(target));
  if (url.isLocalFile()) {
    const QString path = m_browser->servedPath(url);
    if (path.isEmpty())
      throw Error(QStringLiteral("The page %1 lies outside the folder of the page shown and is not "
                                 "opened.")
                      .arg(target),
                  0, ErrorKind::NotFound);
    showPage(path);
    if (url.hasFragment()) m_browser->scrollToAnchor(url.fragment());
  } else if (!platform::shell::desktopOpener().openUrl(url)) {
    throw Error(QStringLiteral("The address %1 could not be opened.").arg(target));
  }
}

void WebControl::showPage(const QString& path) {
  const QFileInfo info(path);
  QByteArray bytes;
  QString why;
  if (!platform::readRegularFile(info.absoluteFilePath(), kPageResourceCap, bytes, &why)) {
    m_browser->clear();
    m_page.clear();
    throw Error(QStringLiteral("The web page %1 can not be read (%2).").arg(info.fileName(), why),
                0, ErrorKind::NotFound);
  }
  const QString html = withStylesheetTypes(decodeHtmlPage(bytes));
  m_browser->clear();
  m_browser->document()->setBaseUrl(QUrl::fromLocalFile(info.absolutePath() + QLatin1Char('/')));
  m_browser->setHtml(html);
  m_page = QUrl::fromLocalFile(info.absoluteFilePath());
}

void WebControl::followLink(const QUrl& link) {
  const QUrl resolved = m_page.resolved(link);
  if (!m_page.isEmpty() && resolved.adjusted(QUrl::RemoveFragment) == m_page) {
    m_browser->scrollToAnchor(resolved.fragment());
    return;
  }
  const QString target = resolved.toString();
  try {
    navigateTo(platform::shell::desktopUrlFor(target), target);
  } catch (const Error& e) {
    linkFailed.raise(e.description());
  }
}

}  // namespace platform::docview
