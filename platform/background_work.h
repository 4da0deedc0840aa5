#pragma once

#include <functional>

namespace platform {

// Runs `task` on a thread of a pool kept for work the windows wait on but
// must never be slowed by (decoding thumbnails, drawing wallpapers): its
// threads run at a lower priority than the window thread (10 nice steps
// below it), so on a busy machine the window still answers first.
void runInBackground(std::function<void()> task);
// Waits until every task given so far has run.
void waitForBackgroundWork();

}  // namespace platform
