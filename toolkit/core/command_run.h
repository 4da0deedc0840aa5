#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "platform/event.h"

namespace toolkit {

// What a window shows of its long commands: the panels of its status bar,
// and a progress bar with its Stop button. A window without a progress bar
// leaves those members as they are.
class CommandRunView {
 public:
  virtual ~CommandRunView() = default;
  // Panel 1 to 3 shows `text`.
  virtual void paintPanel(int panel, const QString& text) = 0;
  // The progress bar at 0 of `maximum`, and Stop, are shown; a `maximum`
  // of 0 shows a busy bar without a value.
  virtual void showProgress(int maximum) { (void)maximum; }
  virtual void setProgressValue(int value) { (void)value; }
  // The progress bar and Stop are hidden.
  virtual void hideProgress() {}
};

// The view of an engine that writes its window's status line itself and
// has no progress bar: it paints nothing.
class NoView final : public CommandRunView {
 public:
  void paintPanel(int, const QString&) override {}
};

// One window's long commands. While a command runs, the window's other
// commands are refused (the busy guard); Stop sets the stop request, which
// the command reads between its steps. A command that shows a text for
// every step would spend more on painting and on letting messages run than
// on its steps: the texts are held per panel and painted, and messages run,
// at most every kTurnEveryMs of the clock in use (platform::ui::clock()),
// and once more when the command ends. A turn is due after half of the
// 100 ms a window may keep the user waiting, so a step of the command, or a
// slice the scheduler takes on a loaded machine, still ends the wait under
// 100 ms. A close asked for meanwhile runs after the command has ended.
class CommandRun {
 public:
  static constexpr std::int64_t kTurnEveryMs = 50;
  static constexpr int kPanels = 3;

  explicit CommandRun(CommandRunView& view) : m_view(view) {}
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // Marks a command as running while it lives. Only the outermost scope
  // enters: one made while a command runs does nothing. When the entered
  // scope ends, the held texts and progress are painted, the progress bar
  // is hidden and a close asked for meanwhile runs.
  class Scope {
   public:
    explicit Scope(CommandRun& run);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // False when another command was already running.
    bool entered() const { return m_entered; }

   private:
    CommandRun& m_run;
    bool m_entered;
  };

  // Runs `command` unless another command of the window runs (then false).
  // A standard exception ends the command and goes to the failure handler.
  bool run(const std::function<void()>& command);
  bool busy() const { return m_busy; }
  void setFailureHandler(std::function<void(const std::exception&)> handler) {
    m_failure = std::move(handler);
  }

  // Stop (the button, Esc) while a command runs; every receiver of
  // stopRequests hears it, such as a store that ends its walk.
  void requestStop();
  bool stopRequested() const { return m_stopRequested; }
  void clearStop() { m_stopRequested = false; }
  platform::Event<> stopRequests;

  // Called from the window's close: while a command runs, it is asked to
  // stop and true is answered (the window hides and ignores the close);
  // `close` runs once the command has ended. False when nothing runs.
  bool deferClose(std::function<void()> close);

  // Holds `text` for panel 1 to 3 (0 means 1) until the next turn.
  void holdText(const QString& text, int panel);
  // Holds `text`, then takes a turn when one is due; with no command
  // running, paints it and lets messages run at once.
  void showText(const QString& text, int panel);
  // Whether a text for `panel` waits for the next turn.
  bool textHeld(int panel) const;
  // The text panel `panel` shows or is about to show.
  QString panelText(int panel) const;
  // Paints the held texts and progress and lets messages run, when no
  // command runs or the last turn is kTurnEveryMs old.
  void turn();
  bool turnDue() const;
  // Starts the wait for the next turn anew, as after a turn: for a window
  // that let messages run by itself.
  void restartTurnWait();
  // Paints what is held, without letting messages run.
  void paintHeld();

  // The progress bar at 0 of `total` (at least 1) with Stop. A stop asked
  // for earlier in the command still holds.
  void showProgress(int total);
  // Tells the bar `value` when it moved by at least a thousandth of its
  // range since the value shown; on a bar of more steps than a hundred the
  // value waits for the next turn. The start and the end show at once.
  void setProgress(int value);
  // A busy bar without a value, with Stop: a wait whose length is not known.
  void showBusy();
  void hideProgress();
  bool progressShown() const { return m_progressShown; }
  // The value told last, shown or not.
  int progressValue() const { return m_toldValue; }
  int progressMaximum() const { return m_maximum; }

 private:
  void end();

  CommandRunView& m_view;
  bool m_busy = false;
  bool m_stopRequested = false;
  std::function<void(const std::exception&)> m_failure;
  std::function<void()> m_closeAfter;
  std::optional<std::int64_t> m_lastTurnMs;
  std::array<std::optional<QString>, kPanels> m_heldTexts;
  std::array<QString, kPanels> m_shownTexts;
  int m_maximum = 1;
  int m_shownValue = 0;
  int m_toldValue = 0;
  bool m_progressShown = false;
  std::optional<int> m_heldValue;
};

}  // namespace toolkit
