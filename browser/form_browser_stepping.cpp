// Stepping through the library tree without clicking it: the previous and
// next buttons, the text the reader window fetches by name, and the mouse
// wheel while a picture is on view.

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <cstdlib>

#include "browser/form_browser.h"
#include "browser/navigation.h"
#include "browser/node_key.h"
#include "browser/private/window_filters.h"
#include "foundation/cls_file_path.h"
#include "store/library.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

using platform::ui::TreeNode;

// Wheel units of one notch.
constexpr int kNotch = 120;

// Whether `widget`, or a control holding it below `window`, takes the wheel
// for its own scrolling or choosing: its turns are not the window's, even
// when it has come to its end and lets them pass.
bool scrollsItself(const QWidget* widget, const QWidget* window) {
  for (const QWidget* at = widget; at && at != window; at = at->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(at) || qobject_cast<const QAbstractSlider*>(at) ||
        qobject_cast<const QAbstractSpinBox*>(at) || qobject_cast<const QComboBox*>(at)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void FormQuillmoor书库浏览器::Command5_Click() {
  m_navigation->stepSelection(0);
}

void FormQuillmoor书库浏览器::Command6_Click() {
  m_navigation->stepSelection(1);
}

std::optional<QString> FormQuillmoor书库浏览器::showNextNR(std::int32_t n) {
  try {
    runCommand([this, n] { m_navigation->stepSelection(n); });
    const TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || !m_cbook) return QString();
    const qint32 id = nodeKeyId(node->key());
    if (!clsFilePath().isTxtLiked(m_cbook->gsByid(id))) return QString();
    return m_cbook->getTextNR(id);
  } catch (const std::exception&) {
    return QString();
  }
}

// Turns over a control that scrolls with the wheel are that control's. The
// rest are added up, so that finer wheels step once a whole notch is
// turned; a turn the other way starts counting afresh.
void FormQuillmoor书库浏览器::WheelClient::wheelMessage(std::int32_t wParam, std::int32_t lParam) {
  const QPoint pointer(ModPublic::loWord(lParam), ModPublic::hiWord(lParam));
  if (scrollsItself(QApplication::widgetAt(pointer), &m_form)) return;
  const int delta = ModPublic::hiWord(wParam);
  const int keys = ModPublic::loWord(wParam);
  if (delta == 0) return;
  if ((delta > 0) != (m_wheelRest > 0)) m_wheelRest = 0;
  m_wheelRest += delta;
  while (std::abs(m_wheelRest) >= kNotch) {
    const int notch = m_wheelRest > 0 ? kNotch : -kNotch;
    m_wheelRest -= notch;
    m_form.runCommand([this, notch, keys] { m_form.mousewhell(notch, keys); });
  }
}

}  // namespace browser
