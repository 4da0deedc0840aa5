#include "shellext/program_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArrayList>
#include <cerrno>
#include <vector>

#include "platform/text/encoding.h"

namespace shellext {

bool startProgram(const QString& program, const QStringList& arguments) {
  // Everything the children need is made before the fork: after it, in a
  // process with threads, only async-signal-safe calls are allowed.
  QByteArrayList bytes{platform::text::encodeFileName(program)};
  for (const QString& argument : arguments) bytes << platform::text::encodeFileName(argument);
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  // The middle child starts the program and ends at once, so the program
  // runs on its own and leaves no process behind for this one to wait for.
  // The pipe closes on a successful exec; a failed exec writes to it.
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
      ::execv(argv[0], argv.data());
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

}  // namespace shellext
