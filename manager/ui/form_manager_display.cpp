/*
 * Restores the window's saved options at load, applies them to its controls and writes them back.
 * loadWindowOptions fills members and the shared Modini settings; setAllFont and setAllBackColor
 * copy those settings into the trees, lists, text box and bars; saveWindowOptions stores the state
 * again. Loading takes a control's present colour where a setting is missing, so it belongs before
 * setAllBackColor, which overwrites those colours. Nearly all the work runs through step, so one
 * control or setting that throws does not hold up the rest.
 */
#include <QFrame>
#include <QPalette>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/ui/form_manager.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/colorref.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::ColorRef;

const QString kSystemOptions = QStringLiteral("systemOptions");
// The window's smallest width and height at load, in twips.
constexpr std::int32_t kMinFormSize = 3000;
// These three are positions in ModPublic::backPicTargets and must follow any change in that
// table's order.
constexpr int kPictureViewTarget = 7;
constexpr int kMenuTarget = 9;
constexpr int kToolBarTarget = 10;

// Each step on its own: a step that fails leaves the others to run.
void step(const std::function<void()>& run) {
  // What the step did before it threw stays done and the rest of it is skipped, so only statements
  // that may be lost together share a step.
  try {
    run();
  } catch (const std::exception&) {
    // the value keeps what it had
  }
}

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

// A setting's text, trimmed.
QString readTrimmed(const QString& key) {
  return foundation::trimSpaces(Modini::readIni(key));
}

// Reads the same palette role that setListBackColor writes, so a colour taken here can be put back
// unchanged.
ColorRef listBackColor(const QWidget& list) {
  return platform::ui::colorRefFromColor(list.palette().color(QPalette::Base));
}

// The back colour of a list's items area.
void setListBackColor(QWidget& list, ColorRef color) {
  QPalette colours = list.palette();
  colours.setColor(QPalette::Base, platform::ui::colorFromOle(color));
  list.setPalette(colours);
}

// The colour of a list's item texts; kColorNotSet keeps the list's own.
void setListForeColor(QWidget& list, ColorRef color) {
  if (color == Modini::kColorNotSet) return;
  QPalette colours = list.palette();
  colours.setColor(QPalette::Text, platform::ui::colorFromOle(color));
  list.setPalette(colours);
}

}  // namespace

void FormQuillmoor书库管理器::loadWindowOptions() {
  step([this] {
    // This return leaves only the lambda; the settings below are still read without cini.
    if (!cini) return;
    cini->setSection(kSystemOptions);
    toolkit::form::placeFirstWindow(*this);
    cini->LoadFormPosition(this, kMinFormSize, kMinFormSize);
  });
  // Set outside any step because readIni is given only a key: the section must be right even when
  // the step above returned early or threw.
  Modini::iniSection = kSystemOptions;
  step([this] {
    const auto positive = [](const QString& key, int& value) {
      const double read = platform::vb::Val(readTrimmed(key));
      // The range is checked before the cast, since converting a double that int cannot hold is
      // undefined. "48.9" stores 48, while "-3" or text without a number keeps the member's value.
      if (read > 0 && read <= INT32_MAX) value = static_cast<int>(read);
    };
    positive(QStringLiteral("currIconType"), m_iconType);
    positive(QStringLiteral("currIconSize"), m_iconSize);
  });
  step([this] {
    const QString name = readTrimmed(QStringLiteral("currDB"));
    if (!name.isEmpty()) m_libraryCommands->setCurrentLibraryPath(ModPublic::findAppFile(name));
  });
  // The caller works out own before the step starts, so it is the colour the control shows at
  // load. Capturing by reference is fine because step runs the lambda at once.
  const auto colour = [](const QString& key, std::int32_t& global, ColorRef own) {
    step([&] {
      const QString text = readTrimmed(key);
      // A value that is no number is taken as missing: the control's colour.
      global = text.isEmpty() ? own : cInifile::CLngDefault(text, own);
    });
  };
  colour(QStringLiteral("libraryBackColor"), Modini::libraryBackColor,
         ModPublic::getTvwBackColor(*m_tvw1));
  colour(QStringLiteral("dirBackColor"), Modini::dirBackColor, ModPublic::getTvwBackColor(*m_tvw2));
  colour(QStringLiteral("fileBackColor"), Modini::fileBackColor, listBackColor(*m_listView1));
  colour(QStringLiteral("searchBackColor"), Modini::searchBackColor, listBackColor(*m_listView2));
  colour(QStringLiteral("textBackColor"), Modini::textBackColor, m_rt1->BackColor());
  step([this] {
    // Gives setAllFont a real colour to apply; the two lists get no such default and keep their
    // own text colour instead.
    if (Modini::textFont.color == Modini::kColorNotSet) Modini::textFont.color = m_rt1->SelColor();
  });
}

void FormQuillmoor书库管理器::saveWindowOptions() {
  step([this] {
    if (!cini) return;
    cini->setSection(kSystemOptions);
    cini->SaveFormPosition(this);
  });
  step([this] {
    // The section is shared state that other code may have changed since loading, so it is named
    // again before writing.
    Modini::iniSection = kSystemOptions;
    Modini::writeIni(QStringLiteral("spliterLeft"), QString::number(m_frame2->x()));
    Modini::writeIni(QStringLiteral("currDB"), m_libraryCommands->currentLibraryPath());
    Modini::writeIni(QStringLiteral("currIconType"), QString::number(m_iconType));
    Modini::writeIni(QStringLiteral("currIconSize"), QString::number(m_iconSize));
  });
  step([] { Modini::saveSysOptions(); });
  step([this] { m_libraryCommands->openedLibraries().save(); });
  step([this] {
    // The book view may not exist when the options are saved.
    if (m_bookView) m_bookView->saveReadingPosition();
  });
}

// Starts from the control's own font, so whatever the record does not set is kept. A QFont carries
// no colour, which is why setAllFont applies colours separately.
void FormQuillmoor书库管理器::applyFontRec(QWidget& control, const Modini::fontRec& rec) {
  QFont font = control.font();
  ModPublic::setFontFromRec(font, rec);
  control.setFont(font);
}

bool FormQuillmoor书库管理器::setAllFont() {
  step([this] { applyFontRec(*m_tvw1, Modini::libraryFont); });
  step([this] { applyFontRec(*m_tvw2, Modini::dirFont); });
  step([this] {
    applyFontRec(*m_listView1, Modini::fileFont);
    setListForeColor(*m_listView1, Modini::fileFont.color);
  });
  step([this] {
    applyFontRec(*m_listView2, Modini::searchFont);
    setListForeColor(*m_listView2, Modini::searchFont.color);
  });
  step([this] { applyFontRec(m_statusBar->bar(), Modini::statusbarFont); });
  step([this] {
    applyFontRec(*m_rt1, Modini::textFont);
    if (Modini::textFont.color != Modini::kColorNotSet) m_rt1->setSelColor(Modini::textFont.color);
  });
  // True whatever the steps did; it does not report that each font was applied.
  return true;
}

bool FormQuillmoor书库管理器::setAllBackColor() {
  step([this] { ModPublic::setTvwBackColor(*m_tvw1, Modini::libraryBackColor); });
  step([this] { ModPublic::setTvwBackColor(*m_tvw2, Modini::dirBackColor); });
  step([this] { setListBackColor(*m_listView1, Modini::fileBackColor); });
  step([this] { setListBackColor(*m_listView2, Modini::searchBackColor); });
  step([this] { m_rt1->setBackColor(Modini::textBackColor); });
  step([this] {
    // A nonzero use picks the picture, otherwise the plain colour applies. The last argument tells
    // the callee which it was given: false for a picture id, true for a colour.
    if (target(kMenuTarget).use != 0) {
      Moddrawback::setMenuBackColor(*this, target(kMenuTarget).pictureID, false);
    } else {
      Moddrawback::setMenuBackColor(*this, Modini::menuBackColor, true);
    }
  });
  step([] {
    // Only the shared id is set here, with -1 standing for no picture: use 1 with pictureID 12
    // gives 12, use 0 gives -1.
    ModPublic::canvasBackPicID =
        target(kPictureViewTarget).use != 0 ? target(kPictureViewTarget).pictureID : -1;
  });
  step([this] {
    Moddrawback::setStatusBarBackColor(m_statusBar->bar(), Modini::statusbarBackColor);
  });
  step([this] {
    if (target(kToolBarTarget).use != 0) {
      Moddrawback::setClassBackColor(*m_toolbar1, target(kToolBarTarget).pictureID, false);
    } else {
      Moddrawback::setClassBackColor(*m_toolbar1, Modini::toolbarBackColor, true);
    }
  });
  return true;
}
