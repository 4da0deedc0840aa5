#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/event.h"
#include "platform/widgets/wait_cursor.h"
#include "toolkit/core/command_run.h"

class CMediaShow;

namespace viewers {

// Shows a window's waits for the Office conversions of its viewers through
// the window's command runner: "Converting <name> ......" in panel 1, the
// busy pointer, and a busy bar with Stop where the window has them; Stop or
// Esc ends the conversion, and the viewer then shows nothing. Panel 1 is
// cleared when the wait ends. A wait that
// begins outside a command of the window runs as a command of its own, so
// the window's other commands are refused until it ends.
class ConversionWaits {
 public:
  explicit ConversionWaits(toolkit::CommandRun& run)
      : m_run(run), m_stopSource(std::make_shared<toolkit::CommandRun*>(&run)) {}
  ConversionWaits(const ConversionWaits&) = delete;
  ConversionWaits& operator=(const ConversionWaits&) = delete;

  // Shows the waits of `viewer` from now on, while both live.
  void watch(CMediaShow& viewer);

  // The text a wait shows for the document named `name`.
  static QString waitText(const QString& name);

 private:
  void begin(const QString& name);
  void end();

  toolkit::CommandRun& m_run;
  // What a viewer asks whether to stop: gone with this object, so a viewer
  // that outlives it is never stopped through it.
  std::shared_ptr<toolkit::CommandRun*> m_stopSource;
  std::optional<toolkit::CommandRun::Scope> m_command;
  std::optional<platform::ui::WaitCursorScope> m_pointer;
  std::vector<platform::Subscription> m_subscriptions;
};

}  // namespace viewers
