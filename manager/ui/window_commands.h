#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class CommandRun;
}  // namespace toolkit

namespace manager {

// What the window's commands ask of the window that holds them.
class WindowCommandsHost {
 public:
  virtual ~WindowCommandsHost() = default;
  // Status text into panel 1 to 3 (0 means 1), or a message box (99).
  virtual void showmsg(const QString& text, int panel = 0) = 0;
  // The open library; null before one is open.
  virtual store::Library* cbook() const = 0;
};

// The manager's menu bar and tool bar and the guard of their commands: a
// command runs unless another command of the window runs, and none runs once
// the window has closed. Menu items are found by objectName; each tool-bar
// key has one command, which later parts of the window set.
class WindowCommands {
 public:
  WindowCommands(WindowCommandsHost& host, QMainWindow& window, toolkit::CommandRun& run);

  // The menu bar from the window's menu table.
  void buildMenus();
  // The buttons of `bar` from the window's button table.
  void buildToolBar(QToolBar& bar);

  // Runs `command` unless another command of this window is running (then it
  // is refused: false). Errors of the command are dropped.
  bool runCommand(const std::function<void()>& command);
  // No command runs any more: the window has closed.
  void refuseFromNowOn() { m_closed = true; }

  // The tool bar's buttons by key: a key matched without case, first match;
  // unknown keys and the separator do nothing; a failing command is dropped.
  void toolbarButtonClick(const QString& key);
  // The command of a tool-bar key.
  void setToolCommand(const QString& key, std::function<void()> command);
  // An entry of a tool-bar button's drop-down menu: the entries tagged "se"
  // go to the search command with their text.
  void toolbarMenuClick(const QString& tag, const QString& text);
  void setSearchCommand(std::function<void(const QString&)> command) {
    m_searchCommand = std::move(command);
  }

  QMenu* menuNamed(const QString& name) const;
  QAction* actionNamed(const QString& name) const;
  // Runs `command` through runCommand when the menu item `name` is chosen.
  void onMenuCommand(const char* name, std::function<void()> command);

 private:
  WindowCommandsHost& m_host;
  QMainWindow& m_window;
  toolkit::CommandRun& m_run;
  bool m_closed = false;
  std::vector<std::pair<QString, std::function<void()>>> m_toolCommands;
  std::function<void(const QString&)> m_searchCommand;
};

}  // namespace manager
