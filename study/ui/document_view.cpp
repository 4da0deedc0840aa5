/*
 * Sets up a viewer inside a study window and shows Word documents in it, in the Office view when
 * that is available and as plain text otherwise. The viewer starts hidden and is handed back
 * together with its message subscription.
 */
#include "study/ui/document_view.h"

#include <QStringList>

#include "platform/document/word_document.h"
#include "platform/widgets/window_id.h"
#include "viewers/c_media_show.h"
#include "viewers/conversion_waits.h"

namespace study {
namespace {

QString documentText(const QString& path) {
  return platform::document::WordDocument::open(path).lines().join(QStringLiteral("\r\n"));
}

}  // namespace

void showWordDocument(CMediaShow& viewer, const QString& path) {
  if (CMediaShow::docIsAvailable()) {
    viewer.showfile(path, QStringLiteral("doc"));
    return;
  }
  // The size passed on is the number of UTF-8 bytes, not of characters, so it is taken after the
  // conversion.
  const QByteArray text = documentText(path).toUtf8();
  viewer.showData(text, static_cast<qint32>(text.size()), QStringLiteral("txt"));
  viewer.visiable(true);
}

DocumentViewer makeDocumentViewer(QWidget& window, toolkit::RichTextBox* box, qint16 id,
                                  viewers::ConversionWaits& waits,
                                  std::function<void(const QString&)> showMessage) {
  DocumentViewer made;
  made.viewer = std::make_unique<CMediaShow>();
  CMediaShow& viewer = *made.viewer;
  viewer.setForms(&window);
  viewer.setRtextbox(box);
  viewer.setCtlNameID(id);
  // The handler refers to `window`, so the subscription must end before the window does. Messages
  // for other windows are left unhandled.
  made.messages = viewer.showMsg.subscribe(
      [&window, show = std::move(showMessage)](qint32 hwnd, const QString& sMsg, bool& handled) {
        if (hwnd != platform::ui::windowId(&window)) return;
        show(sMsg);
        handled = true;
      });
  viewer.initCls();
  viewer.visiable(false);
  viewer.setDocEditable(false);
  waits.watch(viewer);
  return made;
}

}  // namespace study
