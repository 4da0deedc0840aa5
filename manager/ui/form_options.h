#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "toolkit/back_picture_page.h"
#include "toolkit/book_type_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace toolkit {
class PictureBox;
}

namespace manager {

// "Options": the manager's modal dialog for the settings the whole manager
// shares: the compress flag of each file type, the extension list of each
// book type, seven fonts, nine back colours and the built-in back picture of
// each display target. It is made, loaded and shown anew each time.
//
// Fonts, extension lists and back-picture choices go into the shared settings
// as they are made; the compress flags and the colours only on "&OK", which
// also has the main window apply the fonts and colours. The dialog writes no
// settings file: the main window saves the settings when it closes.
class Form参数 : public QDialog {
 public:
  // Builds the controls and runs the load steps.
  explicit Form参数(QWidget* owner = nullptr);
  ~Form参数() override;

  // Buttons, lists and boxes as the user works them.
  void Command1_Click();  // "&OK"
  void Command2_Click();  // "&Cancel"
  // Font button `row` (0 to 6: Library, Dir, File, Text, Search, status,
  // List) and colour button `row` (0 to 8, in the order of the tab).
  void fontButtonClick(int row);
  void colourButtonClick(int row);
  // The back-picture page.
  void Combo2_Click();
  void CheckBackPic_Click();
  void Command27_Click();  // previous wallpaper page
  void Command28_Click();  // next wallpaper page
  void Pics_Click(int index);
  // The book types' list and their extensions.
  void Combo1_Click();
  void Text11_Change();

  // The page of wallpaper thumbnails shown, 1 to 6.
  int wallpaperPage() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void buildZipPage(QWidget& page);
  void buildFontPage(QWidget& page);
  void buildColourPage(QWidget& page);
  void buildPicturePage(QWidget& page);
  void Form_Load();

  void showFontSample(int row);
  void fillTargetList();
  void showColourSamples();
  void storeColourSamples();
  void setColourSample(int row, std::int32_t color);
  void showStatus(const QString& text);

  CommonDialog m_commonDialog1;
  std::unique_ptr<toolkit::BackPicturePage> m_backPictures;
  std::unique_ptr<toolkit::BookTypeList> m_bookTypes;

  QTabWidget* m_sstab1 = nullptr;
  std::array<toolkit::PictureBox*, 4> m_picture1{};
  std::array<QCheckBox*, 11> m_check1{};
  QComboBox* m_combo1 = nullptr;
  QLineEdit* m_text11 = nullptr;
  std::vector<QPushButton*> m_fontButtons;
  std::vector<QLabel*> m_fontSamples;
  std::vector<QPushButton*> m_colourButtons;
  std::vector<QLabel*> m_colourSamples;
  std::vector<std::int32_t> m_sampleColours;
  QComboBox* m_combo2 = nullptr;
  QPushButton* m_command27 = nullptr;
  QPushButton* m_command28 = nullptr;
  QCheckBox* m_checkBackPic = nullptr;
  QLineEdit* m_textBackPic = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;
  QStatusBar* m_statusBar1 = nullptr;
};

}  // namespace manager
