// The window's side of the search bar: its commands and what the search pane
// asks of the window, the outline of a class as a text file, and the "ZIP"
// box.

#include <QAction>
#include <QCheckBox>

#include "foundation/cls_file_path.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "store/library.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

const QString kOther = QStringLiteral("Other");

}  // namespace

// The flag stays in memory; the settings are written at exit.
void FormQuillmoor书库管理器::Check1_Click() {
  Modtree3::setZipAssign(kOther, m_check1->isChecked() ? 1 : 0);
}
