#include "shellext/program_start.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArrayList>
#include <cerrno>
#include <vector>

#include "manager/mod_ui.h"
#include "platform/text/encoding.h"

extern char** environ;

namespace shellext {
namespace {

// The kernel's limit for one argument, its terminating zero included.
constexpr qsizetype kMaxArgumentBytes = 32 * 4096;
// Room kept below the limit for all arguments, for what the kernel adds
// (the program's file name and the auxiliary vector).
constexpr qsizetype kCommandLineReserve = 4096;

QByteArrayList encoded(const QStringList& texts) {
  QByteArrayList bytes;
  bytes.reserve(texts.size());
  for (const QString& text : texts) bytes << platform::text::encodeFileName(text);
  return bytes;
}

// An anonymous file holding each item and a zero byte, or -1. It closes on
// exec unless the child clears that.
int writeListFile(const QByteArrayList& items) {
  const int fd = ::memfd_create("vorn-items", MFD_CLOEXEC);
  if (fd < 0) return -1;
  QByteArray list;
  for (const QByteArray& item : items) list += item + '\0';
  qsizetype done = 0;
  while (done < list.size()) {
    const ssize_t wrote =
        ::write(fd, list.constData() + done, static_cast<size_t>(list.size() - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      ::close(fd);
      return -1;
    }
    done += wrote;
  }
  return fd;
}

// Runs `argv` in a grandchild so that it runs on its own and leaves no
// process behind for this one to wait for; `inherited` (unless -1) stays
// open in it. True when the exec succeeded.
bool spawnDetached(std::vector<char*>& argv, int inherited) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  // The pipe closes on a successful exec; a failed exec writes to it. After
  // the fork, in a process with threads, only async-signal-safe calls are
  // allowed, so everything was made before it.
  const pid_t middle = ::fork();
  if (middle < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  if (middle == 0) {
    ::close(pipeFds[0]);
    const pid_t child = ::fork();
    if (child == 0) {
      if (inherited < 0 || ::fcntl(inherited, F_SETFD, 0) == 0) ::execv(argv[0], argv.data());
      const char failed = 1;
      [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &failed, 1);
      ::_exit(127);
    }
    ::_exit(child < 0 ? 1 : 0);
  }
  ::close(pipeFds[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  char failed = 0;
  ssize_t got = 0;
  do {
    got = ::read(pipeFds[0], &failed, 1);
  } while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

// Whether `arguments` after `program` fit on a command line beside this
// process's environment.
bool fitsCommandLine(const QByteArray& program, const QByteArrayList& arguments) {
  const long limit = ::sysconf(_SC_ARG_MAX);
  qsizetype total = program.size() + 1 + kCommandLineReserve;
  qsizetype pointers = 2;
  for (const QByteArray& a : arguments) {
    if (a.size() + 1 > kMaxArgumentBytes) return false;
    total += a.size() + 1;
    ++pointers;
  }
  for (char** e = environ; e && *e; ++e) {
    total += static_cast<qsizetype>(qstrlen(*e)) + 1;
    ++pointers;
  }
  total += pointers * static_cast<qsizetype>(sizeof(char*));
  return limit <= 0 || total <= limit;
}

}  // namespace

bool startProgram(const QString& program, const QStringList& options, const QStringList& items) {
  QByteArrayList bytes{platform::text::encodeFileName(program)};
  bytes += encoded(options);
  const QByteArrayList itemBytes = encoded(items);
  int listFile = -1;
  if (fitsCommandLine(bytes.first(), bytes.mid(1) + itemBytes)) {
    bytes += itemBytes;
  } else {
    listFile = writeListFile(itemBytes);
    if (listFile < 0) return false;
    bytes << platform::text::encodeFileName(manager::ModUI::kItemsFromOption)
          << "/dev/fd/" + QByteArray::number(listFile);
  }
  std::vector<char*> argv;
  argv.reserve(static_cast<std::size_t>(bytes.size()) + 1);
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  const bool started = spawnDetached(argv, listFile);
  if (listFile >= 0) ::close(listFile);
  return started;
}

}  // namespace shellext
