#pragma once

#include <QWidget>

#include "bulk/file_split.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace bulk::ui {

// "Bulk Files Split": cuts one file, or the large text files of a folder,
// into numbered pieces of about a chosen size. Not modal; one instance,
// reused. "&Return" during a run ends it after the file being split.
class Form批量分解文件 : public QWidget {
 public:
  static Form批量分解文件& instance();
  // Sets the window's path and shows, raises and activates it.
  static void showFor(const QString& path);

  // The file or folder to work on, written into the path box (the window
  // loads first when it is not loaded).
  void setPath(const QString& path);

  void Command1_Click();  // "&Execute"
  void Command2_Click();  // the folder picker
  void Command3_Click();  // "&Return"

  FileSplitter& engine() { return m_engine; }
  QString statusText() const;

  QLabel& Label1() const { return *m_label1; }
  QLineEdit& Text1() const { return *m_text1; }
  QPushButton& Command2() const { return *m_command2; }
  QLabel& Label2() const { return *m_label2; }
  QLabel& Label8() const { return *m_label8; }
  QLineEdit& Text8() const { return *m_text8; }
  QLabel& Label9() const { return *m_label9; }
  QLabel& Label11() const { return *m_label11; }
  QLineEdit& Text9() const { return *m_text9; }
  QLabel& Label12() const { return *m_label12; }
  QCheckBox& Check1() const { return *m_check1; }
  QCheckBox& Check2() const { return *m_check2; }
  QCheckBox& Check3() const { return *m_check3; }
  QPushButton& Command1() const { return *m_command1; }
  QPushButton& Command3() const { return *m_command3; }
  QLabel& Label3() const { return *m_label3; }
  QStatusBar& StatusBar1() const { return *m_statusBar; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Form批量分解文件();
  void build();
  void Form_Load();
  // Loads the window with its boxes' defaults unless it is loaded.
  void ensureLoaded();
  void showStatus(const QString& text);
  QLabel* addLabel(const QString& name, const QString& text, int left, int top, int width);
  QLineEdit* addBox(const QString& name, const QString& text, int left, int top, int width);
  QCheckBox* addCheck(const QString& name, const QString& text, int left, int top);
  QPushButton* addButton(const QString& name, const QString& text, int left, int top, int width);

  FileSplitter m_engine;
  bool m_loaded = false;
  QLabel* m_label1 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QPushButton* m_command2 = nullptr;
  QLabel* m_label2 = nullptr;
  QLabel* m_label8 = nullptr;
  QLineEdit* m_text8 = nullptr;
  QLabel* m_label9 = nullptr;
  QLabel* m_label11 = nullptr;
  QLineEdit* m_text9 = nullptr;
  QLabel* m_label12 = nullptr;
  QCheckBox* m_check1 = nullptr;
  QCheckBox* m_check2 = nullptr;
  QCheckBox* m_check3 = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command3 = nullptr;
  QLabel* m_label3 = nullptr;
  QStatusBar* m_statusBar = nullptr;
};

}  // namespace bulk::ui
