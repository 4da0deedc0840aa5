#include "manager/mod_ui.h"

#include <QCoreApplication>
#include <cstdio>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "foundation/spaces.h"
#include "manager/modfilerelate.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/regular_file.h"
#include "platform/text/encoding.h"
#include "toolkit/core/mod_gdiplus.h"

namespace manager {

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

// The joined form: the raw line trimmed, an option split off, the rest split
// at every "&&" into trimmed pieces, empty ones dropped.
void parseJoinedLine(cmdLineRec& rec, const QString& raw) {
  QString rest = foundation::trimSpaces(raw);
  if (rest.startsWith(QLatin1Char('-'))) {
    rec.opt = rest.mid(1, 1).toLower();
    rest = foundation::trimSpaces(rest.mid(2));
  }
  for (const QString& piece : rest.split(kSeparator)) {
    const QString item = foundation::trimSpaces(piece);
    if (!item.isEmpty()) rec.items.append(item);
  }
}

// The items of a list file: each followed by a zero byte (the last one may
// lack it), empty ones dropped. A file that is no regular file, cannot be
// read or is larger than kMaxItemListBytes gives none, and the log says why.
QStringList readItemList(const QString& path) {
  QByteArray bytes;
  QString failure;
  if (!platform::readRegularFile(path, kMaxItemListBytes, bytes, &failure)) {
    writeLog(kItemsFromOption + QLatin1Char(' ') + path + QStringLiteral(": ") + failure);
    return {};
  }
  QStringList items;
  for (const QByteArray& item : bytes.split('\0'))
    if (!item.isEmpty()) items << platform::text::decodeFileName(item);
  return items;
}

// Each argument is one item, whole. A leading "-" on the first argument
// that is not blank starts the option: its next character, lower-cased (a
// blank for a dash alone before more arguments), and any text after it is
// the first item. "--items-from FILE" stands for the items listed in FILE.
void parseEachArgument(cmdLineRec& rec, QStringList arguments) {
  while (!arguments.isEmpty() && foundation::trimSpaces(arguments.first()).isEmpty())
    arguments.removeFirst();
  if (arguments.isEmpty()) return;
  const QString first = foundation::trimLeadingSpaces(arguments.first());
  if (first.startsWith(QLatin1Char('-')) && first != kItemsFromOption) {
    const bool dashAlone = first.size() == 1;
    rec.opt = (dashAlone && arguments.size() > 1 ? QStringLiteral(" ") : first.mid(1, 1)).toLower();
    arguments.first() = foundation::trimSpaces(first.mid(2));
  }
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == kItemsFromOption && i + 1 < arguments.size())
      rec.items += readItemList(arguments[++i]);
    else if (!arguments[i].isEmpty())
      rec.items.append(arguments[i]);
  }
}

}  // namespace

QString rawCommandLine(const QStringList& arguments) {
  return arguments.join(QLatin1Char(' '));
}

std::int32_t parseCommandLine(cmdLineRec& rec, const QStringList& arguments) {
  rec = cmdLineRec{};
  rec.items.append(QString());
  if (arguments.contains(kSeparator))
    parseJoinedLine(rec, rawCommandLine(arguments));
  else
    parseEachArgument(rec, arguments);
  rec.count = static_cast<std::int32_t>(rec.items.size() - 1);
  return rec.count;
}

CommandLineRequest commandLineRequest(const QStringList& arguments) {
  const QString first = arguments.isEmpty() ? QString() : foundation::trimSpaces(arguments.first());
  if (first == kHelpOption) return CommandLineRequest::Help;
  if (first == kItemsFromOption || first == kSeparator) return CommandLineRequest::Run;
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
      "  VORNManager -n /a/My Papers '&&' /b/Papers\n"
      "\"--items-from FILE\" stands for the items listed in FILE, each followed by\n"
      "a zero byte:\n"
      "  find ~/Papers -name '*.pdf' -print0 > list; VORNManager -n --items-from list\n");
}

QString browserUsageText() {
  return QStringLiteral(
      "Usage: VORNBrowser [LIBRARY | --help]\n"
      "\n"
      "  (nothing)    opens the library read last\n"
      "  LIBRARY      opens that library (a .ebl file):\n"
      "                 VORNBrowser ~/Books/papers.ebl\n"
      "  --help       prints this text\n"
      "\n"
      "The option letters of the manager (-n, -a, -x) are accepted and ignored;\n"
      "of several items only the first is opened.\n");
}

int answerUsage(const QStringList& arguments, const QString& usage) {
  const CommandLineRequest request = commandLineRequest(arguments);
  if (request == CommandLineRequest::Run) return -1;
  const bool help = request == CommandLineRequest::Help;
  std::fputs(usage.toLocal8Bit().constData(), help ? stdout : stderr);
  return help ? 0 : 2;
}

QStringList programArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << platform::text::decodeFileName(argv[i]);
  return arguments;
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
  const QString progId = QStringLiteral("vorn");
  if (Modini::regShellEx != 0 && !Modfilerelate::programPathsNeedRepair(progId)) return true;
  if (Modfilerelate::createFileAssociation(QStringLiteral(".ebl"), progId)) {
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

}  // namespace manager
