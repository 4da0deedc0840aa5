#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>

#include "platform/event.h"

class QEvent;
class QMouseEvent;
class QObject;
class QRubberBand;
class QWidget;

namespace toolkit {

// Turns a narrow bar control on a form into a vertical splitter between a
// left and a right control. The user drags the bar with the left button: with
// TrackSplit the controls follow the pointer, without it a band follows the
// pointer and the controls move when the button is released; Esc cancels a
// drag. The split keeps its share of the form's width when the form is
// resized. Positions and sizes are pixels of the form's inner area.
class cVSplitter {
 public:
  cVSplitter();
  ~cVSplitter();
  cVSplitter(const cVSplitter&) = delete;
  cVSplitter& operator=(const cVSplitter&) = delete;

  // `frm` the form, `c1` the left control, `c2` the right one, `fra` the bar.
  // A control that is missing or no widget is named in a message box and the
  // answer is false, with nothing kept.
  bool SetControls(QWidget& frm, QObject* c1, QObject* c2, QWidget& fra);

  // The bar's left edge. A write moves the bar control and lays out, which
  // puts the bar where the recorded share says once one is recorded: only a
  // write before the first layout moves the split. Negative values are
  // ignored.
  std::int32_t Left() const { return m_position; }
  void setLeft(std::int32_t x);
  // The bar's width; 0 is ignored.
  std::uint8_t Width() const { return m_barWidth; }
  void setWidth(std::uint8_t cx);
  // The top of bar and controls, and the free space kept below them (for a
  // status bar); negative values are ignored.
  std::int32_t Top() const { return m_top; }
  void setTop(std::int32_t y);
  std::int32_t HeightOffset() const { return m_heightOffset; }
  void setHeightOffset(std::int32_t cy);

  bool Splitting() const { return m_dragging; }
  bool TrackSplit() const { return m_trackSplit; }
  void setTrackSplit(bool fTrackSplit) { m_trackSplit = fTrackSplit; }
  // Ends a drag without applying it.
  void CancelSplit();

  // Raised after every placement with the form's window id, so that the form
  // lays out its other controls.
  platform::Event<std::int32_t&> formResize;

  // The fixed system metrics the sizes are made of.
  static constexpr int SM_CXFRAME = 4;
  static constexpr int SM_CXBORDER = 1;
  static constexpr int SM_CXMINTRACK = 112;

 private:
  class Watcher;
  friend class Watcher;

  bool formEvent(QEvent& event);
  void barEvent(QEvent& event);
  void computeMinWidth();
  std::int32_t clamped(std::int32_t position) const;
  std::int32_t pointerPosition(const QMouseEvent& event) const;
  void relayout();
  void placeControls();
  void startSplit(const QMouseEvent& event);
  void endSplit(const QMouseEvent& event);
  void showBand();
  void unwatch();

  std::unique_ptr<Watcher> m_watcher;
  QPointer<QWidget> m_form;
  QPointer<QWidget> m_left;
  QPointer<QWidget> m_right;
  QPointer<QWidget> m_bar;
  // The band that stands for the bar during a drag without tracking.
  QPointer<QRubberBand> m_band;

  std::int32_t m_position = 0;
  std::int32_t m_top = 0;
  std::int32_t m_heightOffset = 0;
  std::uint8_t m_barWidth = 0;
  std::int32_t m_minWidth = 0;
  std::int32_t m_borderAdjust = 0;
  std::int32_t m_clientWidth = 0;
  std::int32_t m_paneBottom = 0;
  // The split's share of the form's width; 0 or less: none recorded yet.
  std::int32_t m_referenceWidth = 0;
  float m_ratio = 0;
  bool m_trackSplit = false;
  bool m_dragging = false;
  // Where a tracking drag began, and where the bar stood before the drag.
  std::int32_t m_startPosition = 0;
  std::int32_t m_positionBeforeDrag = 0;
  std::int32_t m_previousPosition = 0;
};

}  // namespace toolkit
