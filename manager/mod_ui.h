#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "foundation/cls_file_path.h"
#include "foundation/command_line.h"

namespace manager {

// The manager's start-up services that need no window: the command line, the
// shared objects the entry procedure makes in its fixed order, and their
// release when the program ends. The browser shares the parser and the
// common-control start.
namespace ModUI {

// The start services of foundation/ and tools/ (the command line, the log,
// the program's preparation) belong to the manager's too.
using namespace ::ModUI;

// What tells the two programs' start apart: the settings file (in the
// application folder) and the log file (in the log folder), and the reader
// of the program's system options.
struct ProgramFiles {
  QString settingsFile;
  QString logFile;
  void (*loadSysOptions)();
};

// The manager's settings file stem and its log file.
inline const QString kProgramName = QStringLiteral("VORNManager");
inline const QString kLogFileName = QStringLiteral("vornm_log.txt");
// The manager's start: "VORNManager.INI", "vornm_log.txt" and
// Modini::loadSysOptions.
const ProgramFiles& managerFiles();

// The shared file-path object: made at start, replaced by the main window's
// load and released when the program ends.
inline std::unique_ptr<clsFilePath> cfilePath;
// The picture engine's token, kept for its stop.
inline std::uint32_t gdipToken = 0;

// The raw command line: the arguments after the program's own name joined
// by single blanks, empty when there are none.
QString rawCommandLine(const QStringList& arguments);

// The argument before a list file of items: "--items-from FILE", the file
// holding each item followed by a zero byte. Callers with more items than a
// command line holds pass them so.
inline const QString kItemsFromOption = QStringLiteral("--items-from");
// The largest list file read.
inline constexpr qint64 kMaxItemListBytes = 64 * 1024 * 1024;

// Parses `arguments` (after the program's name) into `rec`. Each argument is
// one item, whole: nothing is split or trimmed. The first argument that is
// not blank may begin with "-": its next character, lower-cased, is the
// option, and text glued to it (trimmed) is the first item; a dash alone
// before other arguments gives the option " ". "--items-from FILE" stands
// for the items listed in FILE. Only when an argument is exactly "&&" are
// the arguments one joined text: the raw line, trimmed, with its option
// split off, is split at every "&&" into trimmed items. Empty items are
// dropped; quotes stay in the items. Answers the number of items.
std::int32_t parseCommandLine(cmdLineRec& rec, const QStringList& arguments);
// The same from this process's arguments.
std::int32_t parseCommandLine(cmdLineRec& rec);

// What the arguments ask before any window is made.
enum class CommandLineRequest {
  Run,      // the program's own roads
  Help,     // "--help": the usage text on standard output, exit code 0
  Unknown,  // an option other than -n, -a and -x: the usage text on
            // standard error, exit code 2
};
CommandLineRequest commandLineRequest(const QStringList& arguments);
// The usage texts of the two programs: each command-line form with an
// example.
QString usageText();
QString browserUsageText();
// What a program's main does before anything else: for "--help" or an
// unknown option it writes `usage` (to standard output or standard error)
// and answers the exit code (0 or 2); otherwise -1, and the program runs.
int answerUsage(const QStringList& arguments, const QString& usage);
// The arguments of a program's command line after its name, each decoded
// as a file name (platform::text::decodeFileName), so that bytes that are
// not UTF-8 survive.
QStringList programArguments(int argc, char** argv);

// The start of the extended combo-box controls: Qt's controls need none, so
// nothing is done; true.
bool initCommonControls();

// Start-up steps up to the parse, in their fixed order: presets, start-up
// tables, the settings object on the program's settings file in the
// application folder (taken over once from beside the executable when the
// application folder has none yet), the picture engine, the file-path
// object, the log in the log folder opened for appending, the program's system options, the common
// controls, the raw command line as the log's line and the parse of `arguments` into cmdLine. A log
// that cannot be opened loses its lines; the start goes on.
void startServices(const ProgramFiles& program, const QStringList& arguments);

// What the start writes to the log, and after the main window's load to
// its first status panel, when the registration fails.
inline const QString kAssociationFailure = QStringLiteral("File associated failure!");

// The first start's registration of the library type and the shell
// extension, with no message box: while "regShellEx" is 0 it registers and,
// on success, sets it to 1 (the next settings save writes it); a failure
// goes to the log and leaves it 0, so the next start tries again. With 1
// nothing is registered unless a stored program path is stale (the
// programs moved), which registers again. False when a registration failed.
bool registerOnce();

// "&Home Page": opens the address in the setting "homePage" of
// "systemOptions" of the program's settings; nothing happens while it is
// empty or is no web address.
void menu_homepage_Click();

// What both roads do at the program's end: the temporary folder emptied,
// the settings object released, the log closed, the file-path object
// released and the picture engine stopped. Nothing is saved.
void releaseServices();

}  // namespace ModUI

}  // namespace manager
