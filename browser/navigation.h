#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "toolkit/selection_history.h"

class QLineEdit;

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class PictureBox;
class ReportListView;
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace browser {

class BookView;
class StatusRow;
class TreePane;
class TreeSelection;

// The road from the library tree to the right-hand side: the selected node
// shown (a class as its book list, a book in the viewer), a record gone to
// by its id, the selection history and its roll back, the steps through
// the tree without clicking it, and the reading place a library was left
// at.
class Navigation {
 public:
  // What the navigation asks of the window.
  class Window {
   public:
    virtual ~Window() = default;
    // The open library's store; null before the window's load.
    virtual store::Library* store() = 0;
    // The window's status routine.
    virtual void showmsg(const QString& text, int kind) = 0;
    // The viewer's background picture box; null before the window's load.
    virtual toolkit::PictureBox* backPicture() = 0;
  };
  // The window's controls the navigation works on.
  struct Controls {
    toolkit::TreeView& tree;
    // The title box "Text1".
    QLineEdit& title;
    // The book list "ListView1".
    toolkit::ReportListView& bookList;
    // The text box "rt1".
    toolkit::RichTextBox& textBox;
  };
  // The window's components the navigation goes through.
  struct Components {
    TreePane& treePane;
    TreeSelection& selection;
    BookView& bookView;
    StatusRow& statusRow;
  };

  Navigation(const Controls& controls, const Components& components, Window& window);

  // The selections stepped back through; null before the window's load and
  // after its unload.
  SelectionHistory* selectionHistory() const { return m_history.get(); }
  void setSelectionHistory(std::unique_ptr<SelectionHistory> history) {
    m_history = std::move(history);
  }

  // Shows the tree's selected node by its tag; with `record`, the step is
  // written to the selection history first.
  void showSelectedNode(bool record);
  // The class of `id` as the book list, its children read behind its
  // password.
  void showBookLXID(qint32 id);
  // The book of `id` in the viewer.
  void showBookNRID(qint32 id);
  // Book `id` in the viewer, the list panes hidden; the tree, the title box
  // and the status bar keep what they show. False when nothing was shown.
  bool showID(qint32 id);
  // Reads the record's ancestors into the tree (behind class passwords),
  // selects it and, with `showit`, shows it (recorded with `undoit`).
  bool gotoBookID(qint32 id, bool showit, bool undoit);
  // The id of the first node, in the order the nodes were added, whose text
  // is `text` exactly; 0 when none.
  qint32 findNodeByText(const QString& text) const;

  void pushHistory(qint32 id, qint32 pos);
  void updateHistoryPos(qint32 id, qint32 pos);
  // The selection before the last one, gone to and, with `showit`, shown;
  // the reading position it was left at put back.
  void rollBackSelection(bool showit);

  // Moves the selection to the next sibling (1) or the previous one (any
  // other value) and shows it; past the last (first) child, into the
  // neighbouring sibling of the parent and on to its first child.
  void stepSelection(int n);
  // A wheel turn of `wz` (positive away from the user) while a picture is
  // on view: steps through the pictures, into neighbouring classes too.
  void mousewhell(int wz, int wk);

  // Goes to the record the selected node's link `n` (1 to 3) names, without
  // showing it; "Book note link <n> not defined." when there is none.
  void goToBookLink(qint16 n);

  // Goes to the node the library of `libraryPath` was left on, and to the
  // reading position in its book.
  void restoreReadPos(const QString& libraryPath);

 private:
  store::Library& store() const;

  Controls m_controls;
  Components m_components;
  Window& m_window;
  std::unique_ptr<SelectionHistory> m_history;
};

}  // namespace browser
