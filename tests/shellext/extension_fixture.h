#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <vector>

#include "foundation/command_line.h"
#include "manager/mod_ui.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "tests/support/temp_dir.h"

namespace shellext::testing {

using platform::registry::HiveFiles;
using platform::registry::Registry;
using platform::registry::Root;

inline const QString kPathKey = QStringLiteral("SOFTWARE\\Tevo\\vorn\\path");
inline const QString kClsid = QStringLiteral("{C29C9C17-4F39-41AF-9944-16E19B4A57D3}");

// A program that records its arguments: the count and each argument, every
// one followed by a zero byte, in "<program>.args" (written last, whole at
// once); a copy of the list file that follows "--items-from" in
// "<program>.list"; and QT_QPA_PLATFORM as it got it ("unset" without it)
// in "<program>.env".
inline QByteArray standInScript() {
  return "#!/bin/sh\n"
         "printf '%s' \"${QT_QPA_PLATFORM-unset}\" > \"$0.env\"\n"
         "previous=\n"
         "for a in \"$@\"; do\n"
         "  [ \"$previous\" = --items-from ] && cat \"$a\" > \"$0.list\"\n"
         "  previous=$a\n"
         "done\n"
         "{ printf '%s\\0' \"$#\"; printf '%s\\0' \"$@\"; } > \"$0.args.part\"\n"
         "mv \"$0.args.part\" \"$0.args\"\n";
}

// The arguments a stand-in recorded, or nothing while it has not run.
inline std::optional<QByteArrayList> recordedArguments(const QString& program) {
  QFile file(program + QStringLiteral(".args"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArrayList fields = file.readAll().split('\0');
  fields.removeLast();  // after the last zero
  const int count = fields.takeFirst().toInt();
  return fields.mid(0, count);
}

inline std::optional<QByteArrayList> waitForArguments(const QString& program, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    if (auto args = recordedArguments(program)) return args;
    QThread::msleep(5);
  }
  return std::nullopt;
}

// What the program's parser makes of the arguments a stand-in recorded; a
// list file is read from the stand-in's copy.
inline manager::ModUI::cmdLineRec parsedCommandLine(const QString& program,
                                                    const QByteArrayList& arguments) {
  QStringList texts;
  for (const QByteArray& a : arguments) texts << platform::text::decodeFileName(a);
  const qsizetype at = texts.indexOf(manager::ModUI::kItemsFromOption);
  if (at >= 0 && at + 1 < texts.size()) texts[at + 1] = program + QStringLiteral(".list");
  manager::ModUI::cmdLineRec rec;
  manager::ModUI::parseCommandLine(rec, texts);
  return rec;
}

inline QStringList decodedPaths(const QByteArrayList& paths) {
  QStringList texts;
  for (const QByteArray& p : paths) texts << platform::text::decodeFileName(p);
  return texts;
}

// How a detached start's child ends when its exec fails.
inline constexpr int kExecFailed = 127;

// Whether this process has a child, running or ended and not yet waited
// for. Nothing is reaped.
inline bool hasChild() {
  siginfo_t info{};
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Waits for every child of this process: the programs earlier tests started.
inline void reapChildren() {
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

struct Finished {
  int status = -1;
  QByteArray errors;
};

// Runs `program` with `arguments` as bytes in `folder`, waits for it and
// keeps what it wrote to standard error.
inline Finished runBytes(const QByteArray& program, const QByteArrayList& arguments,
                         const QString& folder, const QString& errorFile) {
  QByteArrayList all{program};
  all += arguments;
  std::vector<char*> argv;
  for (QByteArray& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const QByteArray dir = QFile::encodeName(folder);
  const QByteArray err = QFile::encodeName(errorFile);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(dir.constData()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Finished run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  QFile file(errorFile);
  if (file.open(QIODevice::ReadOnly)) run.errors = file.readAll();
  return run;
}

// Both hives and the data folder in a temporary folder, found by every
// process of the test through the environment, as the library and the
// helper program find them; stand-ins for the two programs, registered as
// "browser" and "manager" in the user hive.
//
// The test process reaps the orphans of its descendants, so every program
// started detached, by the library in this process or by the helper it
// runs, becomes its child: a test proves that nothing was started by finding
// no child at all, without waiting for a time.
class ExtensionTest : public testsupport::TempDirTest {
 protected:
  static void SetUpTestSuite() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  void SetUp() override {
    TempDirTest::SetUp();
    reapChildren();
    for (const char* name : kVariables) saved.push_back(qgetenv(name));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("home/config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path(QStringLiteral("etc/xdg"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("home/data"))));
    Registry::setDefaultHiveFiles(HiveFiles::standard());
    QDir().mkpath(path(QStringLiteral("programs")));
    browser = standIn(QStringLiteral("programs/VORNBrowser"));
    manager = standIn(QStringLiteral("programs/VORNManager"));
  }
  void TearDown() override {
    Registry::setDefaultHiveFiles(HiveFiles::standard());
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved[i].isNull())
        qunsetenv(kVariables[i]);
      else
        qputenv(kVariables[i], saved[i]);
    }
  }

  QString standIn(const QString& name) {
    const QString program = writeFile(name, standInScript());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
  }
  void registerPrograms(Root root = Root::CurrentUser) {
    Registry().setString(root, kPathKey, QStringLiteral("browser"), browser);
    Registry().setString(root, kPathKey, QStringLiteral("manager"), manager);
  }

  // Nothing was started since the test began: every child this process has
  // is a start whose exec failed, and none ran a program.
  void expectNothingStarted() {
    for (;;) {
      int status = 0;
      const pid_t child = ::waitpid(-1, &status, 0);
      if (child < 0 && errno == EINTR) continue;
      if (child < 0) break;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed)
          << "a program was started and ended with status " << status;
    }
    EXPECT_FALSE(recordedArguments(browser));
    EXPECT_FALSE(recordedArguments(manager));
  }

  QString browser;
  QString manager;

 private:
  static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                               "XDG_DATA_HOME"};
  std::vector<QByteArray> saved;
};

}  // namespace shellext::testing
