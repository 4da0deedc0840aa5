#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace toolkit {

class PictureBox;
class ThumbnailLabel;

// How an options dialog lays out and marks its wallpaper thumbnails, in
// pixels. The cells are filled row by row below the use check box; a
// thumbnail fills its cell but for 2 pixels each way, and the frame of the
// chosen one lies 5 pixels inside the thumbnail's corner, 8 pixels smaller.
struct BackPictureGrid {
  // Rounded: the nearest whole number of columns and rows (halves to the
  // even one); whole: only the whole cells that fit.
  enum class Cells { Rounded, Whole };
  // Boxed: each picture stretched into a single border, the chosen one
  // framed in red 5 pixels wide; plain: no border, a frame 2 pixels wide.
  enum class Look { Boxed, Plain };

  QSize cell;
  int perPage;
  Cells cells;
  Look look;
  // The use check box's caption; %1 stands for the target's name.
  QString useCaption;
};

// The controls of a back-picture page the dialog builds and names itself.
struct BackPictureControls {
  QComboBox& targets;
  QPushButton& previous;
  QPushButton& next;
  QCheckBox& use;
  QLineEdit& pictureId;
  // The page box, which the thumbnails and the frame are made in.
  PictureBox& area;
};

// The page of an options dialog on which each display target (the entries
// of the back-picture targets) gets its built-in wallpaper: the targets
// list, the use flag, the picture id, and pages of thumbnails of the
// wallpapers with the chosen one framed. It makes the thumbnails "Pics(n)"
// as a page needs them and the frame "Shape1"; a thumbnail clicked is
// reported with its index, a thumbnail that cannot be drawn with its failure.
class BackPicturePage {
 public:
  BackPicturePage(const BackPictureControls& controls, BackPictureGrid grid,
                  std::function<void(int)> thumbClicked,
                  std::function<void(const QString&)> reportFailure);

  // The thumbnail page shown, from 1.
  int page() const { return m_page; }
  // The entry of the targets chosen in the list; 0: none chosen.
  int chosenTarget() const;

  // Fills the list with the targets' names, in their order.
  void fillTargets();
  // Page 1 with the previous-page button off; with a target chosen, its use
  // flag, its picture id and its page 1 with its picture framed there.
  void showChosenTarget();
  // The chosen target's use flag takes the check box's state.
  void storeUse();
  // The page before and the page after: each enables the other button and
  // turns the page, or, at its end, only disables itself.
  void previousPage();
  void nextPage();
  // Thumbnail `index`'s id goes to the id box and the frame moves onto it;
  // the id, or an empty text for no such thumbnail.
  QString pickThumb(int index);
  // The picture id the box holds: its leading number, 0 when it holds none
  // or one no id can hold.
  std::int32_t typedPictureId() const;

 private:
  // Draws page `m_page` below the use check box, framing `selectedId`.
  void showPage(std::int32_t selectedId);
  // Turns to the page `m_page` after it changed, framing the typed id.
  void showTurnedPage();
  ThumbnailLabel& thumbnail(int index);
  int wholeCells(int space, int cell) const;

  BackPictureControls m_controls;
  BackPictureGrid m_grid;
  std::function<void(int)> m_thumbClicked;
  std::function<void(const QString&)> m_reportFailure;
  int m_page = 1;
  std::vector<ThumbnailLabel*> m_thumbs;
  QFrame* m_frame = nullptr;
};

}  // namespace toolkit
