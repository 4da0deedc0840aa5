#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

#include "browser/form_browser.h"
#include "browser/modinib.h"
#include "browser/modtree2.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/window_services/colorref.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

using platform::ui::ColorRef;

constexpr int kTextBoxTarget = 1;
constexpr int kDocListTarget = 4;
constexpr int kSearchListTarget = 5;
constexpr int kBookmarkListTarget = 6;
constexpr int kPictureViewTarget = 7;
constexpr int kMenuTarget = 9;
constexpr int kToolBarTarget = 10;

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

bool inUse(int entry) {
  return target(entry).use != 0;
}

// Each step on its own: one that fails leaves the others to run.
void alone(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception&) {
    // the controls of the step keep what they had
  }
}

// A colour a control takes: "not set" is refused, which ends the step.
ColorRef settable(ColorRef color) {
  if (color == Modini::kColorNotSet) {
    throw platform::Error(QStringLiteral("Invalid property value"), 380);
  }
  return color;
}

void applyFontRec(QWidget& control, const Modini::fontRec& rec) {
  QFont font = control.font();
  ModPublic::setFontFromRec(font, rec);
  control.setFont(font);
}

void setPaletteColor(QWidget& control, QPalette::ColorRole role, ColorRef color) {
  QPalette colours = control.palette();
  colours.setColor(role, platform::ui::colorFromOle(settable(color)));
  control.setPalette(colours);
}

// A list's item texts in the record's colour and font.
void applyListFont(QWidget& list, const Modini::fontRec& rec) {
  setPaletteColor(list, QPalette::Text, rec.color);
  applyFontRec(list, rec);
}

// rt1's font and selection colour from textFont; with `colourText` its
// whole text in that colour.
void applyTextFont(FormQuillmoor书库浏览器& form, toolkit::RichTextBox& rt1, bool colourText) {
  applyFontRec(rt1, Modini::textFont);
  rt1.setSelColor(settable(Modini::textFont.color));
  if (colourText) form.bookView().setfc(Modini::textFont.color);
}

}  // namespace

// The tree's node texts keep the node colours of the settings: only the
// font comes from its record.
bool FormQuillmoor书库浏览器::setAllFont() {
  alone([] { Modini::bookListFont = Modini::fileFont; });
  alone([this] { applyFontRec(*m_tvw1, Modini::libraryFont); });
  alone([this] { applyListFont(*m_listView1, Modini::fileFont); });
  alone([this] { applyListFont(*m_listView2, Modini::searchFont); });
  alone([this] { applyListFont(*m_listView3, Modinib::bookmarkFont); });
  alone([this] {
    applyFontRec(*m_statusBar1, Modini::statusbarFont);
    // The bar takes its height from its font when it lays itself out, which
    // a new font alone does not ask for.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_statusBar1, &relayout);
  });
  alone([this] { applyTextFont(*this, *m_rt1, true); });
  return true;
}

bool FormQuillmoor书库浏览器::setAllBackColor() {
  alone([this] { ModPublic::setTvwBackColor(*m_tvw1, settable(Modini::libraryBackColor)); });
  alone([this] { setPaletteColor(*m_listView1, QPalette::Base, Modini::fileBackColor); });
  alone([this] { setPaletteColor(*m_listView2, QPalette::Base, Modini::searchBackColor); });
  alone([this] { setPaletteColor(*m_listView3, QPalette::Base, Modinib::bookmarkBackColor); });
  alone([this] { m_rt1->setBackColor(settable(Modini::textBackColor)); });
  alone([this] {
    if (inUse(kMenuTarget)) {
      Moddrawback::setMenuBackColor(*this, target(kMenuTarget).pictureID, false);
    } else {
      Moddrawback::setMenuBackColor(*this, settable(Modini::menuBackColor), true);
    }
  });
  alone([] {
    ModPublic::canvasBackPicID =
        inUse(kPictureViewTarget) ? target(kPictureViewTarget).pictureID : -1;
  });
  alone([this] {
    Moddrawback::setStatusBarBackColor(*m_statusBar1, settable(Modini::statusbarBackColor));
  });
  alone([this] {
    if (inUse(kToolBarTarget)) {
      Moddrawback::setClassBackColor(*m_toolbar1, target(kToolBarTarget).pictureID, false);
    } else {
      Moddrawback::setClassBackColor(*m_toolbar1, settable(Modini::toolbarBackColor), true);
    }
  });
  return true;
}

// A target not in use leaves a wallpaper already shown where it is.
bool FormQuillmoor书库浏览器::setAllBackWallPaper() {
  const std::pair<toolkit::ReportListView*, int> lists[] = {
      {m_listView1, kDocListTarget},
      {m_listView2, kSearchListTarget},
      {m_listView3, kBookmarkListTarget},
  };
  for (const auto& row : lists) {
    alone([list = row.first, entry = row.second] {
      if (list->isVisible() && inUse(entry)) {
        ModPublic::setListviewWallPaper(*list, ModPublic::kScalePixels, target(entry).pictureID);
      }
    });
  }
  alone([this] {
    toolkit::PictureBox* box = Picture3();
    if (box && m_rt1->isVisible() && inUse(kTextBoxTarget)) {
      ModPublic::setRTWallPaper(*m_rt1, *box, target(kTextBoxTarget).pictureID);
    }
  });
  return true;
}

void FormQuillmoor书库浏览器::Command2_Click() {
  try {
    if (!Modtree2::selectFont(m_commonDialog1, Modini::textFont)) return;
    applyTextFont(*this, *m_rt1, m_rt1->isVisible());
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
  }
}

void FormQuillmoor书库浏览器::Command3_Click() {
  try {
    // A system colour (the text box's own) as the colour it stands for.
    std::int32_t color =
        platform::ui::colorRefFromColor(platform::ui::colorFromOle(m_rt1->BackColor()));
    if (!clsFilePath().setColor(m_commonDialog1, QStringLiteral("Please Select Back Color"),
                                color)) {
      return;
    }
    m_rt1->setBackColor(color);
    Modini::textBackColor = color;
  } catch (const std::exception&) {
    // the colour stays as it was
  }
}

}  // namespace browser
