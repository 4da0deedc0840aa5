/*
 * Runs work in a forked child and turns the way it ended into a ChildRun. Through a pipe the child
 * sends its starting resident size on one line, then the answer or the text of an exception. The
 * parent reads to the end of the pipe, splits off that line, and takes exit status, peak size and
 * times from wait4().
 */
#include "tests/support/child_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <exception>

namespace testsupport {
namespace {

void writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n <= 0) return;
    done += n;
  }
}

long residentKilobytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  // The second field counts resident pages: 250 pages of 4096 bytes give 1000 kilobytes.
  return fields.value(1).toLong() * (::sysconf(_SC_PAGESIZE) / 1024);
}

QByteArray readAll(int fd) {
  QByteArray bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, n);
  }
}

}  // namespace

ChildRun runInChild(const std::function<QByteArray()>& work, unsigned seconds) {
  ChildRun run;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::alarm(seconds);
    const QByteArray start = QByteArray::number(residentKilobytes()) + '\n';
    writeAll(pipeEnds[1], start);
    QByteArray output;
    try {
      output = work();
    } catch (const std::exception& e) {
      output = QByteArray("exception: ") + e.what();
    }
    writeAll(pipeEnds[1], output);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  if (child < 0) {
    ::close(pipeEnds[0]);
    return run;
  }
  // Read before waiting: a child whose output overfills the pipe would block in write() while the
  // parent waited for it.
  run.output = readAll(pipeEnds[0]);
  ::close(pipeEnds[0]);
  const qsizetype lineEnd = run.output.indexOf('\n');
  run.startKilobytes = run.output.left(lineEnd).toLong();
  run.output.remove(0, lineEnd + 1);
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child) return run;
  run.peakKilobytes = usage.ru_maxrss;
  const auto milliseconds = [](const timeval& t) { return t.tv_sec * 1000L + t.tv_usec / 1000; };
  run.processorMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
  // A child that exits with another status matches neither branch and keeps the default, Crashed.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.end = ChildRun::End::Returned;
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
    run.end = run.signal == SIGALRM ? ChildRun::End::TimedOut : ChildRun::End::Crashed;
  }
  return run;
}

}  // namespace testsupport
