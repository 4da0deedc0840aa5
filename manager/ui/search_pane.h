#pragma once

#include <QString>
#include <QtGlobal>

#include "manager/ui/window_part_host.h"

class QComboBox;
class QLineEdit;

namespace toolkit {
class KeyedIconList;
class ReportListView;
}  // namespace toolkit

namespace manager {

// What the search pane asks of the window that holds it.
class SearchPaneHost : public WindowPartHost {
 public:
  virtual ~SearchPaneHost() = default;
  // The record id of the library tree's selected row; 0 without one.
  virtual qint32 selectedRowID() const = 0;
  // Goes to record `id` in the library tree, opening the classes above it.
  virtual void goToRecord(qint32 id) = 0;
  // The viewer stopped and hidden, and the other list panes hidden, so that
  // the results can come to the front.
  virtual void clearPanesForResults() = 0;
  // Panel 2's count of rows the last command left out.
  virtual void showLeftOut(qint32 leftOut, const QString& noun) = 0;
  // The window's small or large pictures of the book types.
  virtual toolkit::KeyedIconList* iconList(bool large) = 0;
};

// The search bar and its results: the key box (Text1), the search modes
// (Combo4) and the result list (ListView2), which it fills and brings to the
// front, and its way back into the library tree.
class SearchPane {
 public:
  struct Controls {
    QLineEdit& key;
    QComboBox& modes;
    toolkit::ReportListView& results;
  };
  SearchPane(SearchPaneHost& host, const Controls& controls);

  // The search in the mode shown for the key (blanks trimmed) into the
  // result list; the count found in panel 1 and the count left out in
  // panel 2. A blank key changes nothing and asks for one.
  void search();
  // The search of `mode` for `key`; the number of rows listed. The content
  // searches read every book below the selected class, with progress and
  // Stop.
  qint32 searchInMode(const QString& mode, const QString& key);
  // Goes to the selected result in the library tree, with its title and
  // then its class path in panel 1.
  void goToSelectedResult();
  // The modes offered for the open library (by pinyin only with its
  // dictionary).
  void fillModes();

 private:
  SearchPaneHost& m_host;
  Controls m_controls;
};

}  // namespace manager
