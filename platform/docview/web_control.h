#pragma once

#include <QByteArrayView>
#include <QTextBrowser>
#include <QUrl>

#include "platform/docview/document_control.h"
#include "platform/event.h"

namespace platform::docview {

// The text of an HTML page from its bytes: a byte-order mark names the
// encoding; else the charset the page declares (gb2312, gbk and gb18030 read
// as GB18030); else the bytes are ANSI.
QString decodeHtmlPage(QByteArrayView bytes);

// The most a page or one of its resources may hold.
inline constexpr qint64 kPageResourceCap = 64LL * 1024 * 1024;

// The browser inside the web control: it shows HTML without running scripts
// and serves resources only from the regular files inside the folder it is
// given; nothing comes from the network or from elsewhere on the disk.
class LocalPageBrowser : public QTextBrowser {
 public:
  explicit LocalPageBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;

  // The folder whose files are served: a canonical path ending in "/", or ""
  // to serve nothing.
  void setServedFolder(const QString& folder) { m_folder = folder; }
  const QString& servedFolder() const { return m_folder; }
  // The canonical path of local file `url` when it lies inside the served
  // folder; "" otherwise.
  QString servedPath(const QUrl& url) const;

 private:
  QString m_folder;
};

// The web browser: local pages shown inside, web and mail addresses handed
// to the desktop.
class WebControl : public DocumentControl {
 public:
  explicit WebControl(QWidget* parent = nullptr);

  // Shows `target`: "about:blank" clears; a local file (a path or a "file:"
  // URL) is read and shown with its folder as the base of its links and
  // pictures, and as the only folder they may come from (a page comes from
  // anywhere, and must not lay the user's other files into itself); an http,
  // https or mailto address is opened by the desktop. Throws platform::Error
  // for a page that can not be read (not a regular file, or larger than
  // kPageResourceCap), any other kind of address, or an address the desktop
  // refuses.
  void navigate(const QString& target);

  // The local page shown (empty when none).
  const QUrl& currentPage() const { return m_page; }
  // Raised with the description when a clicked link can not be followed,
  // among them links to local files outside the page's folder.
  platform::Event<const QString&> linkFailed;

  LocalPageBrowser* browser() const { return m_browser; }

 private:
  void navigateTo(const QUrl& url, const QString& target);
  void showPage(const QString& path);
  void followLink(const QUrl& link);

  LocalPageBrowser* m_browser;
  QUrl m_page;
};

}  // namespace platform::docview
