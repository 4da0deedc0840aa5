/*
 * Runs one drag at a time through a single Drag object that filters the program's events while
 * active. begin() creates the outline, mouse moves shift it, and a release or Esc leads to end();
 * a release first calls the handler of the nearest drop site, searched from the widget under the
 * pointer upwards. Handlers live in DropSite children of their widgets, found by siteOf(), so a
 * widget without one passes the drop to its parent.
 */
#include "toolkit/control_drag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

#include "toolkit/modsysapi.h"

namespace toolkit::drag {
namespace {

// The handler of one site, kept as the site's child so that it goes with it.
class DropSite : public QObject {
 public:
  DropSite(QWidget& site, DropHandler handler) : QObject(&site), m_handler(std::move(handler)) {}
  const DropHandler& handler() const { return m_handler; }

 private:
  DropHandler m_handler;
};

DropSite* siteOf(const QWidget& widget) {
  for (QObject* child : widget.children()) {
    if (auto* site = dynamic_cast<DropSite*>(child)) return site;
  }
  return nullptr;
}

// The drag under way: it watches the whole program's mouse and keys, so the
// pointer may move over any window while the button is held.
class Drag : public QObject {
 public:
  static Drag& instance() {
    static auto* drag = new Drag;
    return *drag;
  }

  void begin(QWidget& control, const QPoint& grab) {
    end();
    m_source = &control;
    m_grab = grab;
    m_band = new QRubberBand(QRubberBand::Rectangle, control.window());
    // Otherwise widgetAt() in drop() could find the outline instead of the site below it.
    m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_band->setGeometry(QRect(control.mapTo(control.window(), QPoint(0, 0)), control.size()));
    m_band->show();
    qApp->installEventFilter(this);
  }

  void end() {
    // The control can be destroyed during a drag while its outline remains, so both are checked.
    if (!m_source && !m_band) return;
    qApp->removeEventFilter(this);
    delete m_band;
    m_source = nullptr;
  }

  QWidget* source() const { return m_source; }
  QRect outline() const { return m_band ? m_band->geometry() : QRect(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    switch (event->type()) {
      case QEvent::MouseMove:
        follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        end();
        return true;
      default:
        return false;
    }
  }

 private:
  void follow(const QPoint& global) {
    if (!m_band || !m_band->parentWidget()) return;
    // With the pointer at 200, 150 in the window and a grab of 10, 5 the outline goes to 190, 145.
    m_band->move(m_band->parentWidget()->mapFromGlobal(global) - m_grab);
  }

  // Gives the drop to the site under the pointer, then ends the drag unless
  // the site began another one.
  void drop(const QPoint& global) {
    QPointer<QWidget> source = m_source;
    if (!source) return end();
    QWidget* site = QApplication::widgetAt(global);
    while (site && !siteOf(*site)) site = site->parentWidget();
    const QPointer<QRubberBand> dragAtDrop = m_band;
    if (site) {
      // A copy, since the handler may call setDropHandler() on its own site, which deletes the
      // DropSite holding the original.
      const DropHandler handler = siteOf(*site)->handler();
      if (handler) handler(*source, site->mapFromGlobal(global));
    }
    // A handler that begins another drag leaves a different outline here, and that drag goes on.
    // After cancelDrag() both are null and end() returns at once.
    if (m_band == dragAtDrop) end();
  }

  QPointer<QWidget> m_source;
  QPointer<QRubberBand> m_band;
  QPoint m_grab;
};

}  // namespace

QString tagOf(const QWidget& control) {
  return control.property(Modsysapi::kTagProperty).toString();
}

void setTag(QWidget& control, const QString& tag) {
  control.setProperty(Modsysapi::kTagProperty, tag);
}

void setDropHandler(QWidget& site, DropHandler handler) {
  // siteOf() returns the first match, so a former handler left in place would hide the new one.
  delete siteOf(site);
  new DropSite(site, std::move(handler));
}

void beginDrag(QWidget& control, const QPoint& grab) {
  Drag::instance().begin(control, grab);
}

void cancelDrag() {
  Drag::instance().end();
}

QWidget* draggedControl() {
  return Drag::instance().source();
}

QRect outline() {
  return Drag::instance().outline();
}

}  // namespace toolkit::drag
