// The library manager's commands that set, change and remove the passwords
// of the open library and its classes. The store keeps a verifier, never the
// password; removing a password erases its verifier.

#include "manager/ui/form_manager.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/tree_view.h"

namespace {

constexpr qint32 kRootId = 1;

}  // namespace

void FormQuillmoor书库管理器::menu_更改书库口令_Click() {
  if (m_tvw1->count() == 0) {
    showmsg(QStringLiteral("Book Lib Not Loaded in!"), 0);
    return;
  }
  qint32 root = kRootId;
  showmsg(ModPublic::changeRSpassword(*m_cbook, root, QString())
              ? QStringLiteral("Password Changed!")
              : QStringLiteral("Password Changing Cancelled!"),
          0);
}

// A book carries no password: the store refuses it without a dialog.
void FormQuillmoor书库管理器::menu_更改选定类型口令_Click() {
  const platform::ui::TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) {
    showmsg(QStringLiteral("Lib not loaded or book class not selected!"), 0);
    return;
  }
  qint32 id = idOfKey(node->key());
  const QString title =
      QStringLiteral("Please Input 's New Password For Selected Item <") + node->text();
  showmsg(ModPublic::changeRSpassword(*m_cbook, id, title)
              ? QStringLiteral("Password Changed!")
              : QStringLiteral("Password changing Cancelled!"),
          0);
}

// Asked for the library password unless it was given since the library
// opened; every class's password and the library's own then go.
void FormQuillmoor书库管理器::menu_清除所有子类口令_Click() {
  if ((m_cbook->attrByid(kRootId) & store::Library::attrPasswd) == 0) {
    showmsg(QStringLiteral("The lib Has no password, Please Setup password for it first.(Lib no "
                           "password can't change it's sub class password.)"),
            0);
    return;
  }
  qint32 root = kRootId;
  if (!ModPublic::checkRSpassword(*m_cbook, root, QStringLiteral("Please Input Lib Password"))) {
    showmsg(QStringLiteral("Password wrong!"), 0);
    return;
  }
  showmsg(m_cbook->unpasswordedAllPath() ? QStringLiteral("Passwords of All sub classes removed.")
                                         : QStringLiteral("Passwords removing failure."),
          0);
}
