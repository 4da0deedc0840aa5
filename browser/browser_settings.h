#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace toolkit {
class ReportListView;
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace browser {

class LibraryOpener;
class SplitterBar;

// The browser's settings in the program's settings file: the window's
// system options, the open library's own section (window place, tree pane
// width, node and reading position) and the view options (colours, fonts,
// tool bar). Each key is read and written on its own.
class BrowserSettings {
 public:
  // The controls whose place, size and colours the settings keep.
  struct Controls {
    QWidget& window;
    QWidget& treePane;
    toolkit::TreeView& tree;
    toolkit::ReportListView& bookList;
    toolkit::ReportListView& searchList;
    toolkit::ReportListView& bookmarkList;
    toolkit::RichTextBox& text;
  };
  // What the settings ask of the window: the reading position of the viewer
  // in front, and its status routine.
  struct Window {
    std::function<qint32()> readPos;
    std::function<void(const QString&, int)> showmsg;
  };

  BrowserSettings(LibraryOpener& opener, SplitterBar& splitter, const Controls& controls,
                  Window window);

  // With onlyLibrary false the window's system options first; then the
  // open library's section (window position, tree pane width) and the view
  // options. An error ends it with "getIni: " and its description in panel 2.
  void getIni(bool onlyLibrary);
  // The settings section of the library at `path` (window place, tree
  // width, node and reading position): its file title and a digest of its
  // full path, so that libraries of one name in different folders keep
  // their own.
  static QString librarySection(const QString& path);
  // The section to read them from: the library's own; for a library that
  // has none yet, the section named by its file title alone that earlier
  // versions kept, when there is one. Writing always goes to its own.
  static QString librarySectionToRead(const QString& path);
  void loadViewOptions();
  // Everything the window owns, each key written on its own.
  void saveSettings();
  void saveViewOptions();

  // The text scale ("ddScale").
  float textScale() const { return m_textScale; }
  void setTextScale(float scale) { m_textScale = scale; }

 private:
  void readWindowOptions();
  void readLibrarySection();
  void writeWindowOptions();
  void writeLibrarySection();

  LibraryOpener& m_opener;
  SplitterBar& m_splitter;
  Controls m_controls;
  Window m_window;
  float m_textScale = 1.0f;
};

}  // namespace browser
