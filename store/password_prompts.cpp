/*
 * Asks for class passwords and fills tree nodes once the password check has passed. The store
 * remembers an accepted password through setPasswdCheckOK. Errors the store has trapped are turned
 * back into exceptions here, and each of the three entry points catches them, logs them and
 * answers false or an empty text, so a caller sees a failure the same way as a refusal.
 */
#include "store/password_prompts.h"

#include "foundation/cls_file_path.h"
#include "foundation/mod_ui_log.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/tree_control.h"
#include "store/private/ctreebook_p.h"

namespace ModPublic {

namespace {

// Stored in place of a verifier when a class has no password: checkRSpassword then lets the user
// in unasked, and changeRSpassword writes it when the new password is empty.
const QString kOk = QStringLiteral("ok");
// Told apart from an empty answer, which removes the password.
const QString kCancel = QStringLiteral("cancel");

// The store traps its own errors; the prompts log them under their own name.
void throwIfFailed(const store::Library& store) {
  // A false, 0 or empty result can be a true answer or a failure, and lastError tells which; check
  // it before acting on the result.
  if (!store.lastError().isEmpty()) throw platform::Error(store.lastError());
}

void logFailure(const char* procedure) {
  ModUI::writeLog(platform::formatFailure(QString::fromLatin1(procedure),
                                          platform::currentFailureDescription()));
}

QString libraryFileName(const store::Library& store) {
  return clsFilePath().GetFileName(store.myDBName());
}

// Keeps the tree disabled while nodes are added to it, whatever happens.
class DisabledWhileFilling {
 public:
  explicit DisabledWhileFilling(platform::ui::TreeControl& tvw) : m_tvw(tvw) {
    m_tvw.setEnabled(false);
  }
  // Enables the tree whatever its state was before, so these scopes must not be nested.
  ~DisabledWhileFilling() { m_tvw.setEnabled(true); }
  DisabledWhileFilling(const DisabledWhileFilling&) = delete;
  DisabledWhileFilling& operator=(const DisabledWhileFilling&) = delete;

 private:
  platform::ui::TreeControl& m_tvw;
};

}  // namespace

bool checkRSpassword(store::Library& store, qint32& id, const QString& title) {
  try {
    // The caller's variable changes too: 0 becomes 1, the top of the tree.
    if (id == 0) id = 1;
    const QString stored = store.getPasswd(id);
    throwIfFailed(store);
    if (stored == kOk) return true;
    const QString prompt = title.isEmpty() ? QStringLiteral("Please Enter Password for Library ") +
                                                 libraryFileName(store)
                                           : title;
    // The window trims already; a prompter that does not is held to it too.
    const QString typed = foundation::trimSpaces(platform::ui::prompter().enterPassword(prompt));
    // Blanks alone are trimmed to nothing and count as giving up, not as a wrong password.
    if (typed.isEmpty()) return false;
    const bool accepted = store.verifyPasswd(id, typed);
    throwIfFailed(store);
    if (accepted) store.setPasswdCheckOK(id);
    return accepted;
  } catch (const std::exception&) {
    logFailure("checkRSpassword");
    return false;
  }
}

bool changeRSpassword(store::Library& store, qint32& id, const QString& title) {
  try {
    if (id == 0) id = 1;
    const bool isClass = store.isPath(id);
    throwIfFailed(store);
    if (!isClass) return false;
    const QString prompt =
        title.isEmpty() ? QStringLiteral("Change Password for ") + libraryFileName(store) : title;
    // The check handed to the prompter can only answer true or false, so a store error is set
    // aside in `failure` and thrown once the prompter has returned. An error at one try fails the
    // whole change, even if a later try matches.
    const qint32 classId = id;
    QString failure;
    const QString newpass = platform::ui::prompter().changePassword(
        prompt, [&store, classId, &failure](const QString& typed) {
          const bool matches = store.verifyOldPasswd(classId, typed);
          if (!store.lastError().isEmpty()) failure = store.lastError();
          return matches;
        });
    // Comes before the cancel test, so that an error followed by a cancel is still logged.
    if (!failure.isEmpty()) throw platform::Error(failure);
    if (newpass == kCancel) return false;
    const bool written = store.putPasswd(newpass.isEmpty() ? kOk : newpass, id);
    throwIfFailed(store);
    // Whoever sets a password has given it: what lies under the class stays
    // readable on this store.
    if (written && !newpass.isEmpty()) store.setPasswdCheckOK(id);
    return written;
  } catch (const std::exception&) {
    logFailure("changeRSpassword");
    return false;
  }
}

QString expandSelectedID(store::Library& store, platform::ui::TreeControl& tvw, const QString& key,
                         bool dofiles) {
  try {
    // Val reads the leading digits, so the key "12id" gives 12.
    qint32 id = platform::vb::CLng(platform::vb::Val(key));
    const platform::ui::TreeNode* node = tvw.find(key);
    if (!node) throw platform::Error(QStringLiteral("Element not found"), 35601);
    // A node that already has children is left alone, with no password asked and no text returned.
    if (node->children() > 0 || id <= 0) return {};
    if (!checkRSpassword(store, id,
                         QStringLiteral("Please Enter Password for Class <") + node->text() +
                             QStringLiteral("> "))) {
      return QStringLiteral("Password is not right or Cancelled!");
    }
    {
      // The inner block enables the tree again before the node is expanded, also when filling
      // throws.
      const DisabledWhileFilling disabled(tvw);
      store.book2TVWsub(tvw, key, dofiles, -999);
      throwIfFailed(store);
    }
    // Looked up afresh, so nothing rests on a node pointer taken before the tree was filled.
    platform::ui::TreeNode* filled = tvw.find(key);
    if (!filled) throw platform::Error(QStringLiteral("Element not found"), 35601);
    if (filled->children() == 0) return {};
    filled->setExpanded(true);
    qint32 size = store.sizeByid(id);
    throwIfFailed(store);
    // A size of 0 is taken as not yet known: the total is worked out and cached for the next call.
    if (size == 0) {
      size = store.sizePid(id, true);
      throwIfFailed(store);
      store.cacheSize(id, size);
    }
    // For class "Physics" under "Science" with 3 direct child nodes the text is "Science/Physics/3
    // books(...)", with the formatted size in the brackets.
    const QString path = store.getPPathName(id, true);
    throwIfFailed(store);
    return path + QLatin1Char('/') + QString::number(filled->children()) +
           QStringLiteral(" books(") + clsFilePath().lenKstr(size) + QLatin1Char(')');
  } catch (const std::exception&) {
    logFailure("expandSelectedID");
    return {};
  }
}

}  // namespace ModPublic
