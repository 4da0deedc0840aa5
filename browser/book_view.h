#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/window_services/colorref.h"

class CMediaShow;

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class RichTextBox;
}

namespace browser {

class TreeSelection;

// The right-hand side of the browser's window: the pane table (the book,
// search and bookmark lists and the explanation frame), the viewer
// object's controls shown on request, the reading position in the viewer
// in front, the text box's colour and turning background pictures, the
// pictures' fit mode and the record shown last.
class BookView {
 public:
  // Where the view's texts go (panel 1).
  using Messages = std::function<void(const QString&)>;

  BookView(toolkit::RichTextBox& textBox, Messages messages);

  // The viewer object, made at the window's load; null before.
  void setViewer(CMediaShow* viewer);
  CMediaShow* viewer() const { return m_viewer; }
  // The panes of which at most one shows at a time.
  void setPanes(const QList<QPointer<QWidget>>& panes) { m_panes = panes; }

  // Makes `pane` the one visible pane of the table and brings it to the
  // front; null hides every pane. A pane already visible changes nothing.
  void showPane(QWidget* pane);
  // The viewer controls off, then `list` shown with the rows it kept.
  void showListPane(QWidget* list);
  // The viewer control of short name `name` alone in the container, or
  // "<name> Is Not Available.".
  void showViewerControl(const QString& name);
  // The Office frame over the container, in front.
  void showDocFrame();

  // The text note of the selected node in the text box, its first
  // characters selected; "Text note not defined." for an empty one.
  void showTextNote(store::Library& library, const TreeSelection& selection);
  // The file note of the selected node handed to the viewer; "File note not
  // defined." when it has none.
  void showFileNote(store::Library& library, const TreeSelection& selection);

  // The reading position of the viewer in front: the text box's caret, the
  // position in an Office document, else 0.
  qint32 readPos() const;
  // Puts the viewer in front at `pos`; false when that fails.
  bool setReadPos(qint32 pos);

  // Colours the whole text of the text box ("aaa" put into an empty one),
  // the caret kept, the text box focused; errors are ignored.
  void setfc(platform::ui::ColorRef clr);

  // Pictures fitted to the viewer (true) or at their own size.
  bool pictureFitMode() const { return m_pictureFitMode; }
  void setPictureFitMode(bool fit) { m_pictureFitMode = fit; }
  // The text box's next background picture, at `now`, once more than
  // textWinBackPicShowTime whole seconds have passed since the last change.
  void turnBackPicture(const QDateTime& now);
  // When the text box's background picture last changed; invalid until the
  // first turn.
  const QDateTime& lastBackPicChange() const { return m_lastBackPicChange; }

  // The id of the node the dispatch showed last; 0 before any.
  qint32 lastShownId() const { return m_lastShownId; }
  void setLastShownId(qint32 id) { m_lastShownId = id; }

 private:
  toolkit::RichTextBox& m_textBox;
  Messages m_messages;
  CMediaShow* m_viewer = nullptr;
  // The viewer's background picture box "picture3".
  QPointer<QWidget> m_backPicture;
  QList<QPointer<QWidget>> m_panes;
  bool m_pictureFitMode = true;
  qint32 m_lastShownId = 0;
  QDateTime m_lastBackPicChange;
};

}  // namespace browser
