#pragma once

#include <QtGlobal>
#include <memory>

#include "platform/event.h"

class QWidget;

namespace store {
class Library;
}  // namespace store

namespace viewers {
class FormThunmb;
}  // namespace viewers

namespace browser {

// The tool windows the browser opens on the tree's selected node, each
// borrowing the window's store and never closing it: the thumbnails, the
// class and book picker, the question bank and the test paper.
class ToolWindows {
 public:
  // What the tool windows ask of the window.
  class Window {
   public:
    virtual ~Window() = default;
    // The window the tool windows belong to.
    virtual QWidget& owner() = 0;
    // The open library's store; null before the window's load.
    virtual store::Library* store() = 0;
    // The record id of the tree's selected node; throws when none is
    // selected.
    virtual qint32 selectedNodeId() = 0;
    // The window's handle as the thumbnail window carries it.
    virtual int windowId() = 0;
    // Book `id` in the viewer, the tree left as it is.
    virtual bool showID(qint32 id) = 0;
    // A double click in the thumbnail window of window `hwnd` on book `id`.
    virtual void thumbShowBookID(qint32 hwnd, qint32 id, bool& handled) = 0;
    // Record `id` selected in the tree, without showing it.
    virtual void goToNode(qint32 id) = 0;
  };

  explicit ToolWindows(Window& window);
  ~ToolWindows();

  // The thumbnails of the selected class, or of a book's class with the
  // book chosen; modal. Once closed, the thumbnail chosen last is shown.
  void showThumbnails();
  // The class and book picker on the selected node; its pick is selected
  // in the tree without being shown.
  void showPicker();
  // The question bank and the test paper windows on the selected node,
  // modal; on a library that is no question bank only after the user
  // agrees.
  void showQuestionBank();
  void showTestPaper();

  // The thumbnail window last opened; null before the first.
  viewers::FormThunmb* fmThumb() const { return m_fmThumb.get(); }

 private:
  // The selected node's id while its record is in the store; throws
  // otherwise.
  qint32 selectedRecordId();

  Window& m_window;
  std::unique_ptr<viewers::FormThunmb> m_fmThumb;
  platform::Subscription m_thumbEvent;
};

}  // namespace browser
