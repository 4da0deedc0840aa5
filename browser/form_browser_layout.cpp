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
#include "browser/private/window_layout.h"
#include "browser/status_row.h"
#include "foundation/mod_public.h"
#include "store/library.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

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
    Layout::layoutControls(*this);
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
void FormQuillmoor书库浏览器::Layout::layoutControls(Form& form) {
  QWidget* surface = form.centralWidget();
  const int width = surface->width();
  const int height = surface->height();
  layoutStep([&form] { form.m_settings->setTextScale(1.0f); });
  layoutStep([&form, width] { place(*form.m_picBar, 0, 0, width, form.m_picBar->height()); });
  layoutStep([&form, height] {
    const int top = form.m_picBar->y() + form.m_picBar->height();
    place(*form.m_pictvw1, 0, top, form.m_pictvw1->width(),
          qRound((height - top) * form.m_settings->textScale()));
  });
  layoutStep(
      [&form] { place(*form.m_tvw1, 0, 0, form.m_pictvw1->width(), form.m_pictvw1->height()); });
  layoutStep([&form, height] {
    place(*form.m_commResize, form.m_pictvw1->x() + form.m_pictvw1->width() - 2,
          form.m_pictvw1->y(), qRound(form.m_splitter->comResizeMinWidth()),
          height - form.m_pictvw1->y());
  });
  layoutStep([&form] {
    form.m_combo4->move(form.m_picBar->width() - form.m_combo4->width(), form.m_combo4->y());
    place(*form.m_text1, form.m_text1->x(), form.m_text1->y(),
          form.m_combo4->x() - form.m_text1->x(), form.m_text1->height());
  });
  const int paneLeft = form.m_commResize->x() + form.m_commResize->width();
  int barSpace = 0;
  // For a dictionary library the letter bar lies right of the splitter, one
  // pixel below the tree pane's top, and the panes move down by it.
  layoutStep([&form, &barSpace, paneLeft, width] {
    barSpace = form.m_letterBar->place(paneLeft, form.m_pictvw1->y(), width,
                                       form.m_cbook && form.m_cbook->dictionaryOpen());
  });
  layoutStep([&form, &barSpace, paneLeft, width] {
    const int left = paneLeft - 1;
    const QRect lists(left, form.m_pictvw1->y() + barSpace - 1,
                      qRound((width - left) * form.m_settings->textScale()),
                      form.m_pictvw1->height() - barSpace);
    for (toolkit::ReportListView* list : {form.m_listView1, form.m_listView2, form.m_listView3}) {
      place(*list, lists.x(), lists.y(), lists.width(), lists.height());
    }
  });
  form.m_statusRow->layout(form.size());
  layoutStep([&form, &barSpace, paneLeft, width] {
    if (form.m_cmedia) {
      form.m_cmedia->setRect(paneLeft - 1, form.m_pictvw1->y() + barSpace, width - paneLeft + 1,
                             form.m_pictvw1->height() - barSpace);
    }
  });
  // A shown picture is read again and drawn for the viewer's new size; also
  // as the window first shows, when the picture was drawn during the load.
  layoutStep([&form] {
    if (!form.m_picture1 || !form.m_picture1->isVisibleTo(&form) || !form.m_cbook || !form.m_cmedia)
      return;
    const platform::ui::TreeNode* node = form.m_tvw1->selectedNode();
    if (node == nullptr) return;
    form.m_cmedia->showpic(form.m_cbook->contentOf(nodeKeyId(node->key())),
                           form.m_bookView->pictureFitMode());
  });
}

void FormQuillmoor书库浏览器::Layout::setupLetterBar(Form& form, bool create) {
  try {
    if (create) {
      form.m_letterBar->makeButtons();
      return;
    }
    form.m_letterBar->showFor(form.m_cbook && form.m_cbook->dictionaryOpen());
    form.Form_Resize();
  } catch (const std::exception&) {
    // the bar stays as far as it got
  }
}

}  // namespace browser
