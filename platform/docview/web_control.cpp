#include "platform/docview/web_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/error.h"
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

LocalPageBrowser::LocalPageBrowser(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

// The document hands over names resolved against the page's folder; only
// those naming local files are read. Anything else stays unfetched.
QVariant LocalPageBrowser::loadResource(int type, const QUrl& name) {
  if (!name.isLocalFile()) return {};
  QFile file(name.toLocalFile());
  if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (type == QTextDocument::StyleSheetResource) return platform::text::decodeText(bytes);
  if (type == QTextDocument::HtmlResource) return decodeHtmlPage(bytes);
  return bytes;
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
    m_page.clear();
    return;
  }
  navigateTo(platform::shell::desktopUrlFor(target), target);
}

void WebControl::navigateTo(const QUrl& url, const QString& target) {
  if (!url.isValid())
    throw Error(QStringLiteral("The address %1 can not be opened: only local pages and http, "
                               "https and mailto addresses are.")
                    .arg(target));
  if (url.isLocalFile()) {
    showPage(url);
  } else if (!platform::shell::desktopOpener().openUrl(url)) {
    throw Error(QStringLiteral("The address %1 could not be opened.").arg(target));
  }
}

void WebControl::showPage(const QUrl& url) {
  const QFileInfo info(QDir::cleanPath(url.toLocalFile()));
  QFile file(info.absoluteFilePath());
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    m_browser->clear();
    m_page.clear();
    throw Error(QStringLiteral("The web page %1 can not be read (%2).")
                    .arg(info.fileName(),
                         info.isDir() ? QStringLiteral("it is a folder") : file.errorString()),
                0, ErrorKind::NotFound);
  }
  const QString html = decodeHtmlPage(file.readAll());
  m_browser->clear();
  m_browser->document()->setBaseUrl(QUrl::fromLocalFile(info.absolutePath() + QLatin1Char('/')));
  m_browser->setHtml(html);
  m_page = QUrl::fromLocalFile(info.absoluteFilePath());
  if (url.hasFragment()) m_browser->scrollToAnchor(url.fragment());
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
