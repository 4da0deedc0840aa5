#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/node_key.h"
#include "browser/private/layout_steps.h"
#include "browser/status_row.h"
#include "foundation/mod_public.h"
#include "store/library.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

// The window's background picture.
constexpr std::int32_t kWindowPicture = 200;

}  // namespace

using layout_steps::layoutStep;
using layout_steps::place;

void FormQuillmoor书库浏览器::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

// The size a window first shows with comes before it is visible; its
// background is drawn once it shows.
void FormQuillmoor书库浏览器::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Form_Resize();
}

void FormQuillmoor书库浏览器::Form_Resize() {
  if (isMinimized()) return;
  try {
    layoutControls();
    if (m_cmedia) m_cmedia->setBackPic();
    QWidget* surface = centralWidget();
    // The stretched picture depends on the surface's size alone, and a
    // hidden window gets it with the layout of its showing.
    if (isVisible() && surface->size() != m_backPictureSize &&
        ModPublic::setFormBackPic(*surface, kWindowPicture, 0, 0)) {
      m_backPictureSize = surface->size();
    }
    setAllBackWallPaper();
  } catch (const std::exception&) {
    // the layout keeps what was placed
  }
}

// The surface below the tool bar is the window's inner area: the tool bar
// and the status bar lie outside it, so the button bar starts at its top
// whether the tool bar shows or not, and the panes end at its bottom.
void FormQuillmoor书库浏览器::layoutControls() {
  QWidget* surface = centralWidget();
  const int width = surface->width();
  const int height = surface->height();
  layoutStep([this] { m_settings->setTextScale(1.0f); });
  layoutStep([this, width] { place(*m_picBar, 0, 0, width, m_picBar->height()); });
  layoutStep([this, height] {
    const int top = m_picBar->y() + m_picBar->height();
    place(*m_pictvw1, 0, top, m_pictvw1->width(), qRound((height - top) * m_settings->textScale()));
  });
  layoutStep([this] { place(*m_tvw1, 0, 0, m_pictvw1->width(), m_pictvw1->height()); });
  layoutStep([this, height] {
    place(*m_commResize, m_pictvw1->x() + m_pictvw1->width() - 2, m_pictvw1->y(),
          qRound(m_splitter->comResizeMinWidth()), height - m_pictvw1->y());
  });
  layoutStep([this] {
    m_combo4->move(m_picBar->width() - m_combo4->width(), m_combo4->y());
    place(*m_text1, m_text1->x(), m_text1->y(), m_combo4->x() - m_text1->x(), m_text1->height());
  });
  const int paneLeft = m_commResize->x() + m_commResize->width();
  m_barSpace = 0;
  // For a dictionary library the letter bar lies right of the splitter, one
  // pixel below the tree pane's top, and the panes move down by it.
  layoutStep([this, paneLeft, width] {
    m_barSpace =
        m_letterBar->place(paneLeft, m_pictvw1->y(), width, m_cbook && m_cbook->dictionaryOpen());
  });
  layoutStep([this, paneLeft, width] {
    const int left = paneLeft - 1;
    const QRect lists(left, m_pictvw1->y() + m_barSpace - 1,
                      qRound((width - left) * m_settings->textScale()),
                      m_pictvw1->height() - m_barSpace);
    for (toolkit::ReportListView* list : {m_listView1, m_listView2, m_listView3}) {
      place(*list, lists.x(), lists.y(), lists.width(), lists.height());
    }
  });
  m_statusRow->layout(size());
  layoutStep([this, paneLeft, width] {
    if (m_cmedia) {
      m_cmedia->setRect(paneLeft - 1, m_pictvw1->y() + m_barSpace, width - paneLeft + 1,
                        m_pictvw1->height() - m_barSpace);
    }
  });
  // A shown picture is read again and drawn for the viewer's new size; also
  // as the window first shows, when the picture was drawn during the load.
  layoutStep([this] {
    if (!m_picture1 || !m_picture1->isVisibleTo(this) || !m_cbook || !m_cmedia) return;
    const platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    m_cmedia->showpic(m_cbook->contentOf(nodeKeyId(node->key())), m_bookView->pictureFitMode());
  });
}

void FormQuillmoor书库浏览器::setupLetterBar(bool create) {
  try {
    if (create) {
      m_letterBar->makeButtons();
      return;
    }
    m_letterBar->showFor(m_cbook && m_cbook->dictionaryOpen());
    Form_Resize();
  } catch (const std::exception&) {
    // the bar stays as far as it got
  }
}
