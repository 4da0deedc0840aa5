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
const QString kHelpOption = QStringLiteral("--help");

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
  // With a separator of its own among the arguments, the line is one text
  // split at "&&"; otherwise each argument is an item of its own, so a path
  // with blanks needs no separators.
  QStringList pieces = arguments.contains(kSeparator) ? QStringList{line} : arguments;
  while (foundation::trimSpaces(pieces.first()).isEmpty()) pieces.removeFirst();
  pieces.first() = foundation::trimSpaces(pieces.first());
  if (line.startsWith(QLatin1Char('-'))) {
    // A dash standing alone takes the blank that joins it to the next
    // argument as its option.
    rec.opt = line.mid(1, 1).toLower();
    pieces.first().remove(0, 2);
  }
  for (const QString& piece : pieces) {
    for (const QString& part : piece.split(kSeparator)) {
      const QString item = foundation::trimSpaces(part);
      if (!item.isEmpty()) rec.items.append(item);
    }
  }
  rec.count = static_cast<std::int32_t>(rec.items.size() - 1);
  return rec.count;
}

CommandLineRequest commandLineRequest(const QStringList& arguments) {
  const QString first = arguments.isEmpty() ? QString() : foundation::trimSpaces(arguments.first());
  if (first == kHelpOption) return CommandLineRequest::Help;
  if (first.size() < 2 || !first.startsWith(QLatin1Char('-'))) return CommandLineRequest::Run;
  const QChar option = first.at(1).toLower();
  const bool known = option == QLatin1Char(' ') || option == QLatin1Char('n') ||
                     option == QLatin1Char('a') || option == QLatin1Char('x');
  return known ? CommandLineRequest::Run : CommandLineRequest::Unknown;
}

QString usageText() {
  return QStringLiteral(
      "Usage: VORNManager [LIBRARY | -n ITEM... | -a ITEM... | -x LIBRARY | --help]\n"
      "\n"
      "  (nothing)    opens the library used last; the first start makes a personal\n"
      "               library\n"
      "  LIBRARY      opens that library (a .ebl file):\n"
      "                 VORNManager ~/Books/papers.ebl\n"
      "  -n ITEM...   adds files and folders to a new library:\n"
      "                 VORNManager -n ~/Papers ~/Notes/todo.txt\n"
      "  -a ITEM...   adds files and folders to an existing library chosen in the\n"
      "               window:\n"
      "                 VORNManager -a ~/Downloads/manual.pdf\n"
      "  -x LIBRARY   exports a library to a folder chosen in the window:\n"
      "                 VORNManager -x ~/Books/papers.ebl\n"
      "  --help       prints this text\n"
      "\n"
      "Each argument is one item. When an argument is \"&&\" on its own, the\n"
      "arguments are joined with blanks and split at \"&&\" instead:\n"
      "  VORNManager -n /a/My Papers '&&' /b/Papers\n");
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
