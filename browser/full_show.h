#pragma once

#include <QPointer>
#include <QString>
#include <QtGlobal>

class CMediaShow;
namespace store {
class Library;
}  // namespace store
class QWidget;

namespace toolkit {
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace browser {

class FormBook;

// The tree's selected book shown over the whole screen, in the window that
// suits its format: the reader for text, the picture browser for pictures,
// the full-window viewer for the viewer controls' formats.
class FullShow {
 public:
  // What the full show asks of the window.
  class Window {
   public:
    virtual ~Window() = default;
    // The open library's store and the window's viewer object; null before
    // the window's load.
    virtual store::Library* store() = 0;
    virtual CMediaShow* viewer() = 0;
    virtual void showmsg(const QString& text) = 0;
  };
  // The readers open as windows of `owner`, on the text of `text`.
  FullShow(QWidget& owner, toolkit::TreeView& tree, toolkit::RichTextBox& text, Window& window);

  // "Full Screen Show": a media book from its own file, other books by
  // their format, a book without one in the reader when the pane shows it as
  // text; "Full show is not available for this doc type." for any other
  // format and for a class.
  void showSelected();
  // The reader on the text box's text and caret, titled with the selected
  // node's path; only while the text box is visible. Not modal.
  void openReader();
  // The program's picture browser on the selected book's class at that
  // book, or on the selected class.
  void showPicBrowser();
  // The book's temporary copy; its name also when it could not be written.
  QString bookToTempFile(qint32 id);
  void showFullWindow(const QString& file, const QString& gs);
  // The reader last opened, while it lives.
  FormBook* reader() const;

 private:
  QWidget& m_owner;
  toolkit::TreeView& m_tree;
  toolkit::RichTextBox& m_text;
  Window& m_window;
  QPointer<FormBook> m_reader;
};

}  // namespace browser
