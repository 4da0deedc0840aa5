/*
 * Drives the wallpaper page of an options dialog: the list row picks a target, the target's
 * picture id goes into the id box, and a page of thumbnails is drawn with that id framed. The id
 * box is the shared state, since drawing and page turns read the id back from its text, so it has
 * to be filled before a page is drawn. Thumbnail labels are made when first needed, reused from
 * page to page, and carry their picture id in a property that a later pick reads.
 */
#include "toolkit/back_picture_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "toolkit/modsysapi.h"
#include "toolkit/picture_box.h"
#include "toolkit/thumbnail_label.h"
#include "toolkit/wallpaper_thumbs.h"

namespace toolkit {
namespace {

constexpr int kFirstId = ModPublic::kFirstWallPaperID;
// One past the last id, so a valid id is tested with < and an invalid one with >=.
constexpr int kPastLastId = ModPublic::kFirstWallPaperID + ModPublic::kWallPaperCount;
constexpr QSize kThumbMargin(2, 2);
constexpr QSize kFrameInset(8, 8);
constexpr int kFrameOffset = 5;

QSize thumbSize(const BackPictureGrid& grid) {
  return grid.cell - kThumbMargin;
}

bool boxed(const BackPictureGrid& grid) {
  return grid.look == BackPictureGrid::Look::Boxed;
}

}  // namespace

BackPicturePage::BackPicturePage(const BackPictureControls& controls, BackPictureGrid grid,
                                 std::function<void(int)> thumbClicked,
                                 std::function<void(const QString&)> reportFailure)
    : m_controls(controls),
      m_grid(std::move(grid)),
      m_thumbClicked(std::move(thumbClicked)),
      m_reportFailure(std::move(reportFailure)) {
  thumbnail(0);
  m_frame = new QFrame(&m_controls.area);
  m_frame->setObjectName(QStringLiteral("Shape1"));
  // The frame lies over the chosen thumbnail; without this it would take the clicks meant for the
  // label beneath.
  m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_frame->setStyleSheet(boxed(m_grid) ? QStringLiteral("QFrame { border: 5px solid #ff0000; }")
                                       : QStringLiteral("QFrame { border: 2px solid #e02020; }"));
  m_frame->resize(thumbSize(m_grid) - kFrameInset);
  m_frame->hide();
}

// The combo box counts rows from 0 and gives -1 for no choice, while targets count from 1: row 0
// is entry 1, and -1 becomes 0. This holds only while fillTargets adds the entries in order from
// 1.
int BackPicturePage::chosenTarget() const {
  const int position = m_controls.targets.currentIndex();
  return position < 0 ? 0 : position + 1;
}

void BackPicturePage::fillTargets() {
  m_controls.targets.clear();
  for (int entry = 1; entry <= ModPublic::backPicTargetCount; ++entry) {
    m_controls.targets.addItem(ModPublic::backPicTargets.at(entry).name);
  }
}

void BackPicturePage::showChosenTarget() {
  m_page = 1;
  m_controls.previous.setEnabled(false);
  const int entry = chosenTarget();
  if (entry == 0) return;
  const ModPublic::backPicTarget& target = ModPublic::backPicTargets.at(entry);
  m_controls.use.setText(m_grid.useCaption.arg(target.name));
  m_controls.use.setChecked(target.use != 0);
  m_controls.pictureId.setText(QString::number(target.pictureID));
  // Hidden first because showPage shows the frame only when it meets the selected id; a picture
  // that lies on a later page leaves page 1 without a frame.
  m_frame->hide();
  showPage(typedPictureId());
}

void BackPicturePage::storeUse() {
  const int entry = chosenTarget();
  if (entry == 0) return;
  ModPublic::backPicTargets.at(entry).use = m_controls.use.isChecked() ? 1 : 0;
}

void BackPicturePage::previousPage() {
  m_controls.next.setEnabled(true);
  if (m_page > 1) {
    --m_page;
    showTurnedPage();
  } else {
    m_controls.previous.setEnabled(false);
  }
}

void BackPicturePage::nextPage() {
  m_controls.previous.setEnabled(true);
  // Pages up to this one cover m_page * perPage pictures. Were there 30 wallpapers at 12 a page,
  // page 2 covers 24 and may turn; page 3 covers 36, so the button goes off instead.
  if (m_page * m_grid.perPage < ModPublic::kWallPaperCount) {
    ++m_page;
    showTurnedPage();
  } else {
    m_controls.next.setEnabled(false);
  }
}

void BackPicturePage::showTurnedPage() {
  m_frame->hide();
  showPage(typedPictureId());
}

// Depends on showPage having tagged the label with its id and placed it; the frame takes its
// position from the label.
QString BackPicturePage::pickThumb(int index) {
  if (index < 0 || index >= static_cast<int>(m_thumbs.size())) return {};
  const ThumbnailLabel& thumb = *m_thumbs[index];
  const QString id = thumb.property(Modsysapi::kTagProperty).toString();
  m_controls.pictureId.setText(id);
  m_frame->move(thumb.pos() + QPoint(kFrameOffset, kFrameOffset));
  m_frame->show();
  m_frame->raise();
  return id;
}

// A text such as "12abc" gives 12; a number too large for 32 bits makes the conversion throw and
// gives 0.
std::int32_t BackPicturePage::typedPictureId() const {
  try {
    return platform::vb::CLng(platform::vb::Val(m_controls.pictureId.text()));
  } catch (const std::exception&) {
    return 0;
  }
}

// For a space of 350 and a cell of 100, Whole gives 3 and Rounded gives 4, whose last cell runs
// past the space; 250 rounds to 2, the even neighbour.
int BackPicturePage::wholeCells(int space, int cell) const {
  if (m_grid.cells == BackPictureGrid::Cells::Whole) return space / cell;
  return static_cast<int>(platform::vb::roundHalfEven(space / double(cell)));
}

// Grows the list up to `index`, which must not be negative. Each label is given the list's size at
// that moment as its number, so the number a click reports is also its place in m_thumbs. The
// click callback holds `this`, so the page must stay in place as long as its labels can be
// clicked.
ThumbnailLabel& BackPicturePage::thumbnail(int index) {
  while (static_cast<int>(m_thumbs.size()) <= index) {
    auto* thumb = new ThumbnailLabel(m_controls.area, static_cast<int>(m_thumbs.size()),
                                     [this](int clicked) { m_thumbClicked(clicked); });
    if (boxed(m_grid)) {
      thumb->setScaledContents(true);
      thumb->setFrameShape(QFrame::Box);
      thumb->setLineWidth(1);
    }
    thumb->hide();
    m_thumbs.push_back(thumb);
  }
  return *m_thumbs[index];
}

// The page's pictures are had (made on worker threads where missing) before
// any thumbnail changes; the first that cannot be drawn ends the page there,
// and the thumbnails after it keep what they showed.
void BackPicturePage::showPage(std::int32_t selectedId) {
  const QCheckBox& use = m_controls.use;
  const int top = use.y() + use.height() + 2;
  try {
    const PictureBox& area = m_controls.area;
    const int columns = wholeCells(area.innerWidth() - 4, m_grid.cell.width());
    const int rows = wholeCells(area.innerHeight() - top - 2, m_grid.cell.height());
    const int places = std::min(columns * rows, m_grid.perPage);
    // Each page starts perPage ids after the one before: at 12 a page, page 3 starts 24 ids after
    // kFirstId.
    const int first = kFirstId + m_grid.perPage * (m_page - 1);
    std::vector<int> ids;
    for (int i = 0; i < places && first + i < kPastLastId; ++i) ids.push_back(first + i);
    const std::vector<wallpaperthumbs::Thumb> thumbs =
        wallpaperthumbs::thumbnails(ids, thumbSize(m_grid));

    for (int i = 0; i < places; ++i) {
      ThumbnailLabel& thumb = thumbnail(i);
      // With 4 columns, place 6 lands in column 2 of row 1, both counted from 0. When no column
      // fits, places is 0 and the division is never reached.
      const QPoint corner(2 + m_grid.cell.width() * (i % columns),
                          top + m_grid.cell.height() * (i / columns));
      thumb.setGeometry(QRect(corner, thumbSize(m_grid)));
      const int id = first + i;
      // Has to come before thumbs[i] is read: no picture was asked for past the last wallpaper, so
      // on a short last page these places have no entry there.
      if (id >= kPastLastId) {
        thumb.hide();
        continue;
      }
      if (thumbs[i].image.isNull()) throw platform::Error(thumbs[i].failure);
      thumb.setPixmap(QPixmap::fromImage(thumbs[i].image));
      thumb.setProperty(Modsysapi::kTagProperty, QString::number(id));
      thumb.setToolTip(QString::number(id));
      thumb.show();
      if (id == selectedId) {
        m_frame->move(corner + QPoint(kFrameOffset, kFrameOffset));
        m_frame->show();
      }
    }
  } catch (const std::exception&) {
    m_reportFailure(QStringLiteral("setwallpaper: ") + platform::currentFailureDescription());
  }
  // Labels made during this pass are stacked above the older frame, so it is raised again, after a
  // failure too.
  m_frame->raise();
}

}  // namespace toolkit
