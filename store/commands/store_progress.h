#pragma once

#include <QString>
#include <functional>

class ctreebook;

namespace toolkit {
class CommandRun;
}

namespace store {

// Runs `work`, a long call of `store`, with `run`'s progress bar at `total`:
// the store's texts come to it alone and go to status panel `panel` at the
// run's turns; each text `isStep` accepts moves the bar by one, and the
// store's stepsDone by their number, and Stop asks the store to end after
// the book it is at.
// Answers the books the store reported left out under locked classes.
qint32 withStoreProgress(toolkit::CommandRun& run, ctreebook& store, int total,
                         const std::function<bool(const QString&)>& isStep,
                         const std::function<void()>& work, int panel = 1);

// Panel 2 of a window's status bar naming the rows a command left out under
// locked classes: set when some were, emptied when it named some earlier
// and none were left out now.
class LeftOutPanel {
 public:
  void show(toolkit::CommandRun& run, qint32 leftOut, const QString& noun);

 private:
  bool m_shown = false;
};

// " under a locked class were left out.", the end of the store's report of
// the books an enumeration left out.
const QString& leftOutTail();

}  // namespace store
