#pragma once

#include <QString>

namespace store {

// Where a long call of the store (a content search, an import, an export, a
// copy, a deletion) tells how far it got, instead of letting window
// messages run itself. The store calls it between its items; whoever set it
// decides when the window paints.
class Progress {
 public:
  virtual ~Progress() = default;
  // `steps` more items of the call are done; 0 marks a point between items
  // where nothing was counted.
  virtual void stepsDone(int steps) = 0;
  // The call left out `books` books (or rows) under a locked class.
  virtual void leftOut(int books) { (void)books; }
  // An item could not be written.
  virtual void failed() {}
  // A status text of the call, which would otherwise go to showMsg.
  virtual void status(const QString& text) { (void)text; }
  // Whether the call is to end after the item it is at.
  virtual bool stopAsked() { return false; }
};

}  // namespace store
