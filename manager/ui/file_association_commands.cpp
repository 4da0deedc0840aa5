#include "manager/ui/file_association_commands.h"

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "manager/modfilerelate.h"
#include "toolkit/mod_public_windows.h"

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

void menu_homepage_Click(QWidget* owner) {
  (void)owner;  // The page opens with no owner window, as a desktop program does.
  Modini::iniSection = QStringLiteral("systemOptions");
  const QString address = Modini::readIni(QStringLiteral("homePage")).trimmed();
  if (address.isEmpty()) return;
  // Errors are ignored: the page simply does not open.
  clsFilePath().shellShowFile(address);
}

}  // namespace ManagerCommands
