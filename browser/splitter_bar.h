#pragma once

#include <QList>
#include <QPointF>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace browser {

// The splitter between the browser's tree pane and the panes on its right:
// a button dragged as a control and dropped on a pane, which moves it by
// the distance dragged when the tree pane's new width is within that
// pane's limit; and the sizing pointer around it.
class SplitterBar {
 public:
  // The controls the splitter works on: the window whose pointer changes,
  // the surface the panes lie on, the splitter button, the tree pane and
  // the tree in it.
  struct Controls {
    QWidget& window;
    QWidget& surface;
    QWidget& splitter;
    QWidget& treePane;
    QWidget& tree;
  };
  // Where a drop lands; each has its own limit.
  enum class Target { Tree, List, Background, Picture, Viewer };

  // `moved` lays the window out again after a move.
  SplitterBar(const Controls& controls, std::function<void()> moved);
  ~SplitterBar();
  SplitterBar(const SplitterBar&) = delete;
  SplitterBar& operator=(const SplitterBar&) = delete;

  // Watches the splitter's press, release and moves, the surface's moves
  // and those of `lists`; `pressed` hears the left press at x.
  void watchMouse(const QList<QWidget*>& lists, std::function<void(int x, int y)> pressed);

  // A left press (button 1) at x of the splitter begins its drag there.
  void CommResize_MouseDown(int button, int x, int y);
  void CommResize_MouseMove();
  void CommResize_MouseUp(int button);
  // The sizing pointer near the splitter's centre line below the tree's
  // top, over the surface alone; the default pointer elsewhere.
  void Form_MouseMove(int x, int y);
  void ListView_MouseMove();

  // Moves the splitter by `delta` when the tree pane's new width passes the
  // limit of `target`; true when it moved.
  bool drop(Target target, double delta);
  // The distance of a drop at surface x `dropX` from where it was grabbed.
  double dropDelta(double dropX) const;

  // Where the drag of the splitter or of the picture was grabbed, pixels
  // of the dragged control.
  QPointF grabPoint() const { return m_grab; }
  void grabAt(QPointF at) { m_grab = at; }
  // Width of the splitter button and the least width dragging leaves on
  // either side, pixels.
  float comResizeMinWidth() const { return m_comResizeMinWidth; }
  void setComResizeMinWidth(float width) { m_comResizeMinWidth = width; }

 private:
  class Mouse;

  Controls m_controls;
  std::function<void()> m_moved;
  QPointF m_grab;
  float m_comResizeMinWidth = 200.0f;
  std::unique_ptr<Mouse> m_mouse;
};

}  // namespace browser
