#include "manager/mod_ui.h"

#include <QCoreApplication>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "foundation/spaces.h"
#include "manager/modfilerelate.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "toolkit/core/mod_gdiplus.h"

namespace ModUI {
namespace {

const QString kSeparator = QStringLiteral("&&");

// Default node colours of the library tree until the settings replace them.
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kGreen = 0x00FF00;

void setPresets() {
  ModPublic::explainMode = 2;
  ModPublic::wSleep = 6;
  ModPublic::ddScale = 1.0f;
  Modini::clzlxCOLOR = kRed;
  Modini::cllxCOLOR = kBlue;
  Modini::clnrCOLOR = kBlack;
  Modini::readedCOLOR = kGreen;
}

// The log keeps the start going when it cannot be opened: its lines are
// dropped as they are with no log open.
void openLogOrDropLines(const QString& path) {
  try {
    openLog(path);
  } catch (const platform::Error&) {
    closeLog();
  }
}

}  // namespace

QString rawCommandLine(const QStringList& arguments) {
  return arguments.join(QLatin1Char(' '));
}

std::int32_t parseCommandLine(cmdLineRec& rec, const QStringList& arguments) {
  rec = cmdLineRec{};
  rec.items.append(QString());
  const QString line = foundation::trimSpaces(rawCommandLine(arguments));
  if (line.isEmpty()) return 0;
  QString rest = line;
  if (line.startsWith(QLatin1Char('-'))) {
    rec.opt = line.mid(1, 1).toLower();
    rest = foundation::trimSpaces(line.mid(2));
  }
  for (const QString& piece : rest.split(kSeparator)) {
    const QString item = foundation::trimSpaces(piece);
    if (!item.isEmpty()) rec.items.append(item);
  }
  rec.count = static_cast<std::int32_t>(rec.items.size() - 1);
  return rec.count;
}

std::int32_t parseCommandLine(cmdLineRec& rec) {
  return parseCommandLine(rec, QCoreApplication::arguments().mid(1));
}

bool initCommonControls() {
  return true;
}

const ProgramFiles& managerFiles() {
  static const ProgramFiles files{kProgramName + QStringLiteral(".INI"), kLogFileName,
                                  &Modini::loadSysOptions};
  return files;
}

void startServices(const ProgramFiles& program, const QStringList& arguments) {
  setPresets();
  ModPublic::initPublicVars();
  platform::locations::adoptFileBesideExecutable(program.settingsFile);
  cini = std::make_unique<cInifile>();
  cini->setPath(platform::locations::appPath() + program.settingsFile);
  gdipToken = modGDIPlus::startGDIPlus();
  cfilePath = std::make_unique<clsFilePath>();
  openLogOrDropLines(platform::locations::logFolder() + program.logFile);
  program.loadSysOptions();
  initCommonControls();
  writeLog(rawCommandLine(arguments));
  parseCommandLine(cmdLine, arguments);
}

bool registerOnce() {
  if (Modini::regShellEx != 0) return true;
  if (Modfilerelate::createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn"))) {
    Modini::regShellEx = 1;
    return true;
  }
  writeLog(kAssociationFailure);
  return false;
}

void menu_homepage_Click() {
  Modini::iniSection = QStringLiteral("systemOptions");
  const QString address = Modini::readIni(QStringLiteral("homePage")).trimmed();
  if (address.isEmpty()) return;
  // Errors are ignored: the page simply does not open.
  clsFilePath().shellShowFile(address);
}

void releaseServices() {
  if (cfilePath) cfilePath->clearTmpPath();
  cini.reset();
  closeLog();
  cfilePath.reset();
  modGDIPlus::stopGDIPlus(gdipToken);
}

}  // namespace ModUI
