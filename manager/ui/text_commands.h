#pragma once

#include <QString>
#include <QtGlobal>

#include "manager/ui/window_part_host.h"

class QWidget;

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class ReportListView;
class TreeView;
}  // namespace toolkit

namespace manager {

// What the text commands ask of the window that holds them.
class TextCommandsHost : public WindowPartHost {
 public:
  virtual ~TextCommandsHost() = default;
};

// Commands that rewrite or list the content of books of the open library:
// the replacement definitions ("txtrep.txt" beside the program), edited and
// applied to the text books of a class; the two conversions of a text book
// to the ANSI code page; replacing a book's content by the file selected in
// the disk pane; and the outline of a class as a text file. Each works on
// the library tree's selected node.
class TextCommands {
 public:
  struct Controls {
    toolkit::TreeView& tree;
    toolkit::ReportListView& files;
    QWidget& window;
  };
  TextCommands(TextCommandsHost& host, const Controls& controls);

  // The replacement definitions read from their file, as the window loads.
  void loadReplaceDefs();
  const QString& replaceDefs() const { return m_replaceDefs; }
  void setReplaceDefs(const QString& defs) { m_replaceDefs = defs; }
  // The definitions edited in their window and written to their file.
  void editReplaceDefs();
  // The definitions applied to the selected class's text books, those of
  // its subclasses too `withSubs`, with the progress bar and Stop.
  void replaceInSelected(bool withSubs);
  void convertUnicodeToAnsi();
  void convertUtf8ToAnsi();
  // True when the store was asked to replace the book's content.
  bool replaceBookFromFile();
  // The outline of the selected class, shown as a text file.
  void listSelectedClass();

 private:
  store::Library& library() const;
  // The selected book's id after the two conversions' checks; 0 when a
  // check failed and said so.
  qint32 selectedTextBook(const QString& noSelection);

  TextCommandsHost& m_host;
  toolkit::TreeView& m_tree;
  toolkit::ReportListView& m_files;
  QWidget& m_window;
  QString m_replaceDefs;
};

}  // namespace manager
