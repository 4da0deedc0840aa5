#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/event.h"
#include "store/id_array.h"
#include "toolkit/status_panels.h"

class CMediaShow;
namespace store {
class Library;
}  // namespace store
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace toolkit {
class RichTextBox;
}  // namespace toolkit

namespace viewers {
class ConversionWaits;
}

namespace study {

// The test paper window: the user lists source classes and a question
// count; "&Create" draws that many different questions at random from the
// books below those classes and builds a test paper and an answer paper,
// which can be shown and saved.
//
// Protocol: setCbook, setBookID (and setFormName), then exec(); the load
// runs at the first showing. While a build runs, "&Create", "Co&ntent" and
// the list's double click are refused; "S&top" works, and a close stops the
// build at the next question and closes the window once it has ended.
class Form出卷 : public QDialog {
 public:
  explicit Form出卷(QWidget* parent = nullptr);
  ~Form出卷() override;

  void setCbook(store::Library& book) { m_cbook = &book; }
  void setBookID(qint32 id) { m_bookID = id; }
  void setFormName(const QString& name) { m_formName = name; }

  void Command8_Click();  // Co&ntent
  void List1_DblClick();
  void Command1_Click();  // &Create
  void Command7_Click();  // S&top
  void Command3_Click();  // Show Quition
  void Command2_Click();  // Show Answer
  void Command4_Click();  // &Save Test Paper
  void Command5_Click();  // Save &Answer Paper
  void Command6_Click();  // &Quit

  const IdArray& pool() const { return m_pool; }
  const IdArray& chosen() const { return m_chosen; }
  const QString& paperPath() const { return m_paperPath; }
  const QString& answerPath() const { return m_answerPath; }
  QString panelText(int panel) const;
  bool busy() const;
  CMediaShow* cmedia() { return m_cmedia.get(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void done(int result) override;

 private:
  void buildControls();
  void load();
  void unload();
  void layoutAll();
  // Adds class `id` (a book stands for its class) to the list and its
  // questions to the pool.
  void addClass(qint32 id);
  qint32 addIDS(qint32 classId);
  void rebuildPool();
  void showPoolSize();
  void createPapers();
  void showPaper(const QString& path);
  void savePaper(const QString& path, const QString& missing, const QString& title,
                 const QString& label);
  void showStatus(const QString& text, int panel);

  store::Library* m_cbook = nullptr;
  qint32 m_bookID = 0;
  qint32 m_currentClass = 0;
  QString m_formName;
  clsFilePath m_files;
  CommonDialog m_dialog;
  IdArray m_pool;
  IdArray m_chosen;
  QString m_paperPath;
  QString m_answerPath;
  bool m_loaded = false;
  std::unique_ptr<CMediaShow> m_cmedia;
  platform::Subscription m_viewerEvent;
  toolkit::StatusPanels m_status;
  // The waits for the viewers' Office conversions, through m_status's run.
  std::unique_ptr<viewers::ConversionWaits> m_conversionWaits;
  std::array<QString, 2> m_panelTexts;

  QWidget* m_picture1 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QListWidget* m_list1 = nullptr;
  toolkit::RichTextBox* m_rt1 = nullptr;
  QTimer* m_timer1 = nullptr;
};

}  // namespace study
