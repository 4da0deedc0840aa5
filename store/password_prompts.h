#pragma once

#include <QString>

namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class TreeControl;
}

// The prompts that put a library's passwords in front of the user. They reach
// their dialogs through the prompter, hand no password out of the store and
// never show or log what was typed. Each traps its errors, writes them to the
// program's log as "<procedure>: <description>" and answers its failure value;
// the caller shows the result.
namespace ModPublic {

// Whether the user may go on into class `id` (0 stands for the root and
// becomes 1). A class without a password, or one already unlocked on this
// store, needs no dialog; otherwise the password entry window asks once,
// titled `title`, or "Please Enter Password for Library <file>" when it is
// empty. A typed password the store verifies unlocks the class.
bool checkRSpassword(store::Library& store, qint32& id, const QString& title);

// Lets the user set, change or remove the password of class `id` (0 becomes
// 1) through the password change window, titled `title` or "Change Password
// for <file>". False without a dialog for a book, and when the user
// cancelled; an empty new password removes the password. Otherwise the
// store's answer to writing it; a password set counts as given on `store`.
bool changeRSpassword(store::Library& store, qint32& id, const QString& title);

// Unlocks the class of node `key` ("<id>id") with checkRSpassword, adds its
// children (books too when `dofiles`) and expands it. Answers the status line
// "<path>/<children> books(<size>K)", "Password is not right or Cancelled!",
// or "" when there was nothing to do: a node that already has children, an
// id of 0 or less, an empty class, or an error.
QString expandSelectedID(store::Library& store, platform::ui::TreeControl& tvw, const QString& key,
                         bool dofiles);

}  // namespace ModPublic
