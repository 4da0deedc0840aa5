// The commands that change what the right-hand side shows: the lists and
// the viewer controls of the "Show ListView" submenu, the tool bar, the
// user manual and the outline of the selected class; and two small mouse
// habits of the title box and the text box.

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>

#include "browser/form_browser.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

const QString kUserManual = QStringLiteral("VORNBrowser_UserManual.doc");
const QString kNotAvailable = QStringLiteral(" Is Not Available.");

}  // namespace

// A double click in the title box selects its whole text; a move over the
// text box gives the window its arrow back. The watched widgets are kept
// here: their events still arrive while the window's destructor deletes
// them, when its members can no longer be read.
class FormQuillmoor书库浏览器::PaneMouse final : public QObject {
 public:
  PaneMouse(FormQuillmoor书库浏览器& form, QObject* text1, QObject* rt1View)
      : QObject(&form), m_form(form), m_text1(text1), m_rt1View(rt1View) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_text1 && event->type() == QEvent::MouseButtonDblClick) {
      m_form.Text1_DblClick();
      return true;
    }
    if (watched == m_rt1View && event->type() == QEvent::MouseMove) m_form.rt1_MouseMove();
    return false;
  }

 private:
  FormQuillmoor书库浏览器& m_form;
  const QObject* m_text1;
  const QObject* m_rt1View;
};

void FormQuillmoor书库浏览器::connectPaneCommands() {
  onMenuCommand("Show Book Doc ListView", [this] { showListPane(m_listView1); });
  onMenuCommand("Show Search Doc ListView", [this] { showListPane(m_listView2); });
  onMenuCommand("Show Flash Frame", [this] { showViewerControl(QStringLiteral("flash1")); });
  onMenuCommand("Show WebBrowser Frame", [this] { showViewerControl(QStringLiteral("web1")); });
  onMenuCommand("Show WMPlayer Frame", [this] { showViewerControl(QStringLiteral("wmp1")); });
  onMenuCommand("Show DOC Frame", [this] { showDocFrame(); });
  onMenuCommand("Show Text Frame", [this] { showViewerControl(QStringLiteral("rt1")); });
  onMenuCommand("Show PDF Frame", [this] { showViewerControl(QStringLiteral("pdf1")); });
  onMenuCommand("menu_隐藏工具条", [this] { menu_隐藏工具条_Click(); });
  onMenuCommand("menu_usermanual", [this] { menu_usermanual_Click(); });
  onMenuCommand("menu_列表选定类型tvw1", [this] { menu_列表选定类型tvw1_Click(); });
  auto* mouse = new PaneMouse(*this, m_text1, m_rt1->viewport());
  m_text1->installEventFilter(mouse);
  m_rt1->viewport()->setMouseTracking(true);
  m_rt1->viewport()->installEventFilter(mouse);
}

// The list keeps its rows: the book list those of the class listed last,
// the result list the last search's.
void FormQuillmoor书库浏览器::showListPane(QWidget* list) {
  try {
    m_cmedia->setCtlOff(nullptr);
    showPane(list);
  } catch (const std::exception&) {
    // the panes stay as they are
  }
}

void FormQuillmoor书库浏览器::showViewerControl(const QString& name) {
  try {
    m_cmedia->setCtlOff(nullptr);
    if (m_picture3) m_picture3->show();
    QWidget* control = m_cmedia->getControl(name);
    if (control == nullptr) {
      showmsg(name + kNotAvailable, 0);
      return;
    }
    m_cmedia->setCtlOff(control);
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("Show Control"), e), 0);
  }
}

// The Office frame shows a converted document, which needs no activating:
// it is placed over the container and brought to the front.
void FormQuillmoor书库浏览器::showDocFrame() {
  try {
    m_cmedia->setCtlOff(nullptr);
    if (m_picture3) m_picture3->show();
    QWidget* control = m_cmedia->getControl(QStringLiteral("dso1"));
    if (control == nullptr) {
      showmsg(QStringLiteral("Office Control") + kNotAvailable, 0);
      return;
    }
    if (m_picture3) control->setGeometry(m_picture3->rect());
    control->show();
    control->raise();
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("Show Control"), e), 0);
  }
}

void FormQuillmoor书库浏览器::menu_隐藏工具条_Click() {
  QAction* entry = actionNamed(QStringLiteral("menu_隐藏工具条"));
  const bool show = m_toolbar1->isHidden();
  m_toolbar1->setVisible(show);
  if (entry)
    entry->setText(show ? QStringLiteral("&Hide ToolBar") : QStringLiteral("&Show ToolBar"));
  ModPublic::toolbarShow = show ? 1 : 0;
  // The window places its surface anew at once, so the layout below fills
  // the surface's new size, not the one it had with the tool bar.
  if (QLayout* frame = layout()) frame->activate();
  Form_Resize();
}

// The manual is read-only, as every Office document in the browser.
void FormQuillmoor书库浏览器::menu_usermanual_Click() {
  const QString file = platform::locations::findShippedFile(kUserManual);
  if (file.isEmpty()) {
    showmsg(kUserManual + QStringLiteral(" not found."), 0);
    return;
  }
  m_cmedia->showfile(file, QStringLiteral("doc"));
}

void FormQuillmoor书库浏览器::menu_列表选定类型tvw1_Click() {
  try {
    const platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || !m_cbook || !ModUI::cfilePath) return;
    ModUI::cfilePath->shellShowText(m_cbook->listLX(idOfKey(node->key()), 0));
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void FormQuillmoor书库浏览器::Text1_DblClick() {
  m_text1->setSelection(0, static_cast<int>(m_text1->text().length()));
}

void FormQuillmoor书库浏览器::rt1_MouseMove() {
  unsetCursor();
}
