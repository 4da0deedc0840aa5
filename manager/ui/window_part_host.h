#pragma once

#include <QString>

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class CommandRun;
}  // namespace toolkit

namespace manager {

// What every part of the manager's window asks of the window that holds it;
// each part's host adds what that part needs besides.
class WindowPartHost {
 public:
  virtual ~WindowPartHost() = default;
  // Status text into panel 1 to 3 (0 means 1), or a message box (99).
  virtual void showmsg(const QString& text, int panel = 0) = 0;
  // The busy guard, Stop, status turns and progress of the window's commands.
  virtual toolkit::CommandRun& commandRun() = 0;
  // The open library; null before one is open.
  virtual store::Library* cbook() const = 0;
};

}  // namespace manager
