#pragma once

#include <QByteArray>
#include <functional>
#include <ostream>

namespace testsupport {

// How work run in a child process ended.
struct ChildRun {
  enum class End { Returned, Crashed, TimedOut };
  End end = End::Crashed;
  int signal = 0;                  // the signal that ended a crashed child
  QByteArray output;               // what the work answered
  long peakKilobytes = 0;          // the child's largest resident size
  long startKilobytes = 0;         // its resident size, this program's share, as the work began
  long processorMilliseconds = 0;  // the child's user and system time

  // What the work took beyond what the child had from this program.
  long grownKilobytes() const { return peakKilobytes - startKilobytes; }
};

inline void PrintTo(ChildRun::End end, std::ostream* os) {
  *os << (end == ChildRun::End::Returned   ? "returned"
          : end == ChildRun::End::TimedOut ? "timed out"
                                           : "crashed");
}

// Runs `work` in a child process forked from this one, so that a crash, a
// stack exhausted or a run that never ends fails the test that asked and
// not the whole test program. The child gets `seconds` before it is ended;
// what `work` answers comes back in `output`.
ChildRun runInChild(const std::function<QByteArray()>& work, unsigned seconds);

// Whether the build checks memory with a sanitizer, which makes a
// process's resident size no measure of what the code uses.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace testsupport
