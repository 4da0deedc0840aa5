/*
 * Sets the main window's starting values and answers the small requests other parts make of it:
 * its handle, icon, library and picture pane. The presets go partly into the static values of
 * Modini and Modinib and partly into the window's own components, so those components must exist
 * before Form_Initialize runs. The accessors hand out plain pointers while ownership stays where
 * it was.
 */
#include "browser/form_browser.h"

#include "browser/book_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "browser/form_browser_menus.h"
#include "browser/modinib.h"
#include "browser/private/component_windows.h"
#include "browser/private/window_filters.h"
#include "foundation/mod_ini.h"
#include "manager/mod_ui.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/book_list_columns.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/control_drag.h"
#include "toolkit/core/icon_resources.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/form_basics.h"
#include "toolkit/kept_panel.h"
#include "toolkit/picture_box.h"
#include "toolkit/program_about.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_panels.h"
#include "toolkit/tool_icon.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

// Node colours and table names until the settings replace them.
constexpr std::int32_t kRed = 255;
// Red sits in the low byte and blue in the high one, so 0xFF0000 is blue here, not red as in HTML
// notation.
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kGreen = 0x00FF00;
constexpr std::int32_t kPresetIconType = 3;
constexpr std::int32_t kPresetIconSize = 16;

}  // namespace

void FormQuillmoor书库浏览器::Form_Initialize() {
  Modini::clzlxCOLOR = kRed;
  Modini::cllxCOLOR = kBlue;
  Modini::clnrCOLOR = kBlack;
  Modini::readedCOLOR = kGreen;
  Modinib::currIconType = kPresetIconType;
  Modinib::currIconSize = kPresetIconSize;
  m_opener->setTableNames(QString(), QString());
  m_bookView->setPictureFitMode(true);
  m_opener->history().clear();
  m_settings->setTextScale(1.0f);
}

void FormQuillmoor书库浏览器::menu_关于本程序_Click() {
  toolkit::programAbout about(this);
  about.exec();
}

void FormQuillmoor书库浏览器::menu_QuitAll_Click() {
  // Goes through closeEvent, as closing by the title bar does.
  close();
}

int FormQuillmoor书库浏览器::windowId() const {
  // Zero means not fetched yet; the member is mutable so that this const call can keep the handle.
  if (m_hwnd == 0) m_hwnd = platform::ui::windowId(this);
  return m_hwnd;
}

std::optional<QIcon> FormQuillmoor书库浏览器::icon() const {
  return windowIcon();
}

store::Library* FormQuillmoor书库浏览器::cbooks() {
  return m_cbook.get();
}

toolkit::PictureBox* FormQuillmoor书库浏览器::Picture3() {
  // Null when the widget is unset, already destroyed (QPointer clears itself) or not a PictureBox,
  // so callers must check.
  return dynamic_cast<toolkit::PictureBox*>(m_picture3.data());
}

}  // namespace browser
