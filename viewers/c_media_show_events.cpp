// The viewer object's events: keys pressed in its viewers, controls dropped
// on them, and the explanations Office selections ask for.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QRegularExpression>
#include <functional>

#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/docview/media_control.h"
#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "platform/docview/web_control.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/control_drag.h"
#include "toolkit/main_window.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/mod_explain.h"

namespace {

// Sees the keys of the watched viewers and hands on each press made while
// one of them has the focus: a key a viewer leaves is offered to its
// container too, which must not raise it again. The viewer goes on with the
// key whatever the receiver did.
class KeyWatch : public QObject {
 public:
  explicit KeyWatch(std::function<void(const QKeyEvent&)> pressed)
      : m_pressed(std::move(pressed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
      m_pressed(*static_cast<QKeyEvent*>(event));
    }
    return false;
  }

 private:
  std::function<void(const QKeyEvent&)> m_pressed;
};

const QString kSplitterTag = QStringLiteral("splitter");

}  // namespace

void CMediaShow::watchViewerEvents() {
  m_keyWatch = std::make_unique<KeyWatch>([this](const QKeyEvent& event) {
    auto key = static_cast<qint16>(platform::ui::virtualKeyOf(event));
    auto shift = static_cast<qint16>(platform::ui::shiftMaskOf(event));
    bool handled = false;
    keyDown.raise(hwnd(), key, shift, handled);
  });
  QWidget* const viewers[] = {m_picture3.data(), m_picture1.data(), m_rt1.data()};
  for (QWidget* viewer : viewers) {
    if (viewer) viewer->installEventFilter(m_keyWatch.get());
  }
  // The document controls made later become drop targets when they are made.
  QWidget* const sites[] = {m_picture3.data(), m_rt1.data(), m_web.data()};
  for (QWidget* site : sites) {
    if (site) setDropTarget(*site);
  }
  // The picture viewer takes no drop: one on it stops there.
  if (m_picture1) toolkit::drag::setDropHandler(*m_picture1, {});
}

void CMediaShow::setDropTarget(QWidget& site) {
  toolkit::drag::setDropHandler(
      site, [this](QWidget& source, const QPoint& point) { dropOnViewer(source, point); });
}

bool CMediaShow::raiseResize(qint32 sz) {
  bool handled = false;
  resize.raise(hwnd(), sz, handled);
  return handled;
}

void CMediaShow::dropOnViewer(QWidget& source, const QPoint& point) {
  if (toolkit::drag::tagOf(source) == kSplitterTag && m_picture3) {
    const double x = point.x() + m_picture3->x();
    const double sz = platform::vb::roundHalfEven(x - (source.x() + m_oldxx));
    raiseResize(static_cast<qint32>(sz));
  }
  toolkit::drag::cancelDrag();
}

void CMediaShow::wordApp_WindowSelectionChange(const QString& selection) {
  if (ModPublic::explainMode <= 0) return;
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QStringList words = selection.split(spaces, Qt::SkipEmptyParts);
  if (words.isEmpty()) return;
  showSelectionExplain(words.first());
}

void CMediaShow::pptApp_WindowSelectionChange(const QString& selection) {
  if (ModPublic::explainMode <= 0) return;
  const QString text = foundation::trimSpaces(selection);
  if (text.isEmpty()) return;
  showSelectionExplain(text);
}

void CMediaShow::officeTextSelected(const QString& text) {
  if (m_officeFormat == u"doc" || m_officeFormat == u"docx") {
    wordApp_WindowSelectionChange(text);
  } else if (m_officeFormat == u"ppt" || m_officeFormat == u"pps" || m_officeFormat == u"pptx") {
    pptApp_WindowSelectionChange(text);
  }
}

// A main window without showExplain1, or without a window to place the
// text in, ends it silently.
void CMediaShow::showSelectionExplain(const QString& text) {
  toolkit::MainWindow* main = toolkit::mainForm();
  if (!main) return;
  const QWidget* window = platform::ui::widgetOfWindowId(main->windowId());
  if (!window) return;
  const QPoint pointer = window->mapFromGlobal(QCursor::pos());
  const QString explanation = Mod解释::getExplain(text);
  if (explanation.isEmpty()) {
    main->showExplain1(QString(), 0, 0);
  } else {
    main->showExplain1(QStringLiteral("【") + text + QStringLiteral("】\r\n") + explanation,
                       pointer.x(), pointer.y());
  }
}
