#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "toolkit/back_picture_page.h"
#include "toolkit/book_type_list.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace toolkit {
class PictureBox;
}

namespace browser {

// "Options": the browser's modal dialog for its display and reading
// settings, on four pages: fonts, back colours and tree node colours, the
// "&Options" page (word explanation, icons, the text pane's background, the
// viewer extension lists, the reading-time lengths) and the background
// pictures of the panes. It is made and loaded anew for each showing and
// opens on "Back &Picture".
//
// The dialog holds no settings of its own: it edits those the main window
// loads and saves. Font records, node colours, extension lists and the
// background-picture targets change as they are edited (Cancel keeps them);
// the node colours are also written to the settings file at once. The ten
// back colours and the "&Options" page are stored by "&OK" ("&save" stores
// the page alone), which also has the main window apply fonts, colours and
// wallpapers.
class FormBroserParam : public QDialog {
 public:
  // Builds the controls and runs the load steps.
  explicit FormBroserParam(QWidget* owner = nullptr);
  ~FormBroserParam() override;

  // Buttons, lists and boxes as the user works them.
  void Command20_Click();  // "&OK"
  void Command19_Click();  // "&Cancel"
  void Command13_Click();  // "&save"
  // Font button `row` (in the order of the page: Command1, 2, 3, 11, 21, 17,
  // 25) and colour button `row` (Command4, 7, 8, 9, 10, 5, 6, 12, 18, 22,
  // 23, 24, 26, 27).
  void fontButtonClick(int row);
  void colourButtonClick(int row);
  void Command14_Click();  // the word library's folder
  void Command15_Click();  // the background's picture file
  void Command16_Click();  // the background's folder
  // The book types' list and their extensions.
  void Combo1_Click();
  void Text11_Change();
  // The back-picture page.
  void Combo2_Click();
  void CheckBackPic_Click();
  void TextBackPic_Change();
  void Command28_Click();  // previous thumbnail page
  void Command29_Click();  // next thumbnail page
  void Pics_Click(int index);

  // The thumbnail page shown, 1 to 5.
  int thumbPage() const;

 private:
  void build();
  void buildFontPage(QWidget& page);
  void buildColourPage(QWidget& page);
  void buildOptionsPage(QWidget& page);
  void buildPicturePage(QWidget& tab, QWidget& page);
  void connectControls();
  void Form_Load();

  void showStatus(const QString& text);
  void showFontSample(int row);
  void showColorSamples();
  void storeColorSamples();
  void setColourSample(int row, std::int32_t color);
  void fillOptionsPage();
  void applyOptionsPage();
  void fillTargetCombo();

  CommonDialog m_commonDialog1;
  std::unique_ptr<toolkit::BackPicturePage> m_backPictures;
  std::unique_ptr<toolkit::BookTypeList> m_bookTypes;

  QTabWidget* m_sstab1 = nullptr;
  std::array<toolkit::PictureBox*, 4> m_pict{};
  std::vector<QLabel*> m_fontSamples;
  std::vector<QLabel*> m_colourSamples;
  std::vector<std::int32_t> m_sampleColours;
  std::array<QButtonGroup*, 4> m_optionGroups{};
  QLineEdit* m_text1 = nullptr;
  QLineEdit* m_text2 = nullptr;
  QLineEdit* m_text3 = nullptr;
  QLineEdit* m_text4 = nullptr;
  QLineEdit* m_text5 = nullptr;
  QLineEdit* m_text11 = nullptr;
  QComboBox* m_combo1 = nullptr;
  QComboBox* m_combo2 = nullptr;
  QPushButton* m_command28 = nullptr;
  QPushButton* m_command29 = nullptr;
  QCheckBox* m_checkBackPic = nullptr;
  QLineEdit* m_textBackPic = nullptr;
  QStatusBar* m_statusBar1 = nullptr;
};

}  // namespace browser
