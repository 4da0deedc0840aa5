#pragma once

#include <QDialog>
#include <memory>

#include "foundation/cls_file_path.h"

class CMediaShow;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
namespace store {
class Library;
}  // namespace store
namespace toolkit {
class RichTextBox;
}

namespace viewers {

// The notes window: the text note, the file note (shown read-only by a
// viewer object of its own) and the three links of one class or book. One
// window serves the run; it is not modal. The text note is stored by Save or
// the close question, the file note and the links at once when chosen.
// Texts go to and from files as plain text.
class FormNote : public QDialog {
 public:
  static FormNote& instance();
  ~FormNote() override;

  void setCbook(store::Library* store) { m_cbook = store; }
  // The class or book whose notes are shown. While the window is open its
  // changed text note is offered for saving first, then the new notes load;
  // a note whose save failed stays shown.
  void setBookID(qint32 id);
  qint32 bookID() const { return m_bookID; }
  bool textChanged() const { return m_changed; }

  // ---- Commands ----
  void Combo1_Click(int index);
  void Command1_Click();  // import the text note
  void Command2_Click();  // export the text note
  void Command3_Click();  // import the file note
  void Command4_Click();  // export the file note
  void Command5_Click();  // save the text note
  void Command6_Click();  // return

  // ---- Controls ----
  toolkit::RichTextBox& rt1() const { return *m_rt1; }
  toolkit::RichTextBox& rt2() const { return *m_rt2; }
  QComboBox& Combo1() const { return *m_combo1; }
  QStatusBar& StatusBar1() const { return *m_statusBar1; }
  CMediaShow* cmedia() const { return m_cmedia.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  FormNote();
  void Form_Load();
  // Offers to save the text note and keeps the window's place; false when
  // the save was asked for and failed, and the window stays.
  bool Form_Unload();
  // Lets the viewer object go with the controls it made.
  void releaseViewer();
  // Reads the notes of bookID into the window.
  void loadNotes();
  void fillLinks();
  void showStatus(const QString& text);
  // Asks "Want Save Change?" when the text note changed; Yes stores it.
  // False when the save failed: the text and the changed flag stay.
  bool offerSave();
  // Stores the text note; a failure is told in the status bar and a message
  // box with the store's reason, and keeps the changed flag.
  bool saveTextNote();
  // Says `text` in the status bar and in a message box.
  void tellFailure(const QString& text);
  void layOut();
  QPushButton* addButton(const QString& name, const QString& text, const QString& tip);
  QLabel* addLabel(const QString& name, const QString& text);

  store::Library* m_cbook = nullptr;
  qint32 m_bookID = 0;
  // The id whose notes the window shows: the text note goes back only there.
  qint32 m_shownID = 0;
  bool m_changed = false;
  bool m_loaded = false;
  clsFilePath m_files;
  CommonDialog m_commonDialog1;
  std::unique_ptr<CMediaShow> m_cmedia;

  QLabel* m_label1;
  QPushButton* m_command1;
  QPushButton* m_command2;
  QLabel* m_label3;
  QComboBox* m_combo1;
  toolkit::RichTextBox* m_rt1;
  QLabel* m_label2;
  QPushButton* m_command3;
  QPushButton* m_command4;
  toolkit::RichTextBox* m_rt2;
  QPushButton* m_command5;
  QPushButton* m_command6;
  QStatusBar* m_statusBar1;
};

}  // namespace viewers
