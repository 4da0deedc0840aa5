/*
 * Registers or removes the association of one extension with one program id and reports the
 * outcome in a message box owned by the calling window. Both commands pass the same two constants,
 * so a removal names exactly the pair that a registration names.
 */
#include "manager/ui/file_association_commands.h"

#include "manager/modfilerelate.h"
#include "toolkit/mod_public_windows.h"

namespace manager {

namespace ManagerCommands {

namespace {

const QString kProgId = QStringLiteral("vorn");
const QString kExt = QStringLiteral(".ebl");

void note(QWidget* owner, const QString& message) {
  ModPublic::showMsgBox(owner, message, QStringLiteral("NOTE"), 0);
}

}  // namespace

void menu_建立程序关联_Click(QWidget* owner) {
  note(owner, Modfilerelate::createFileAssociation(kExt, kProgId)
                  ? QStringLiteral("File Associations Success!")
                  : QStringLiteral("File Associations Failure!"));
}

void menu_清除程序关联_Click(QWidget* owner) {
  note(owner, Modfilerelate::removeFileAssociation(kExt, kProgId)
                  ? QStringLiteral("Remove File Associations Success!")
                  : QStringLiteral("Remove File Associations Failure!"));
}

}  // namespace ManagerCommands

}  // namespace manager
