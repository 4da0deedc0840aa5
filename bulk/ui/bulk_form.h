#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

#include "bulk/work_rows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class clsFilePath;

namespace platform::ui {
class ListItem;
}
namespace toolkit {
class ReportListView;
}
namespace bulk {
class BulkFrame;
}

namespace bulk::ui {

// The frame both bulk windows share: the source box with its "..." button,
// Stop, the sixteen tabs with their work-list views, select-all buttons and
// name boxes, the combine list with its sort combo, the extraction combo, and
// the status line. Each window adds its engine and the tabs add their own
// controls.
//
// While a search, a fill or an engine run lets messages run, every command
// but Stop is refused; a close during one hides the window, stops the run and
// unloads the window when the run has ended.
class BulkForm : public QWidget {
 public:
  static constexpr int kLists = 15;
  static constexpr int kSelectAllButtons = 16;
  static constexpr int kNameBoxes = 8;

  // The texts that differ between the two windows.
  struct Captions {
    QString title;
    QString sourceLabel;
    QString stopTip;
    QString sourceTip;
    QString selectAll;
    QString sortLabel;
    QStringList tabs;
    QStringList sortModes;
    QStringList extractModes;
    // Select-all buttons 0 to this count less 1.
    int selectAllButtons = kSelectAllButtons;
    // Name boxes of each window, by index; -1 for none.
    std::array<int, kNameBoxes> nameBoxTabs;
  };

  ~BulkForm() override;

  QComboBox& text1() { return *m_text1; }
  QPushButton& Command7() { return *m_command7; }
  QPushButton& Command49() { return *m_command49; }
  QTabWidget& SSTab1() { return *m_tabs; }
  QStatusBar& StatusBar1() { return *m_statusBar; }
  toolkit::ReportListView& lvws(int i) { return *m_lvws.at(static_cast<size_t>(i)); }
  // Null for an index the window has no button or box of.
  QPushButton* Command36(int i) { return m_command36.at(static_cast<size_t>(i)); }
  QLineEdit* Text35(int i) { return m_text35.at(static_cast<size_t>(i)); }
  QListWidget& List1() { return *m_list1; }
  QComboBox& Combo1(int i) { return *m_combo1.at(static_cast<size_t>(i)); }
  QLineEdit& Text34() { return *m_text34; }
  // The page of tab `i`, where the tabs put their controls.
  QWidget& tabPage(int i);

  // The status line as one text; writing it lets pending messages run.
  void showStatus(const QString& text);
  QString statusText() const;

  // The common Do: hourglass, the engine run, then its count followed by
  // `countText` and the run's notes in the status line. Refused while the window is busy.
  void runDo(const std::function<int()>& engineRun, const QString& countText);
  // Runs `command` unless a search, fill or run is going on; false when
  // refused.
  bool runCommand(const std::function<void()>& command);

  // The extraction of tab 14, which the extraction mode combo calls with the
  // mode's text and the Max Len; none until the extraction tab sets one.
  void setExtraction(std::function<void(const QString& mode, int maxLen)> extraction) {
    m_extraction = std::move(extraction);
  }

 protected:
  BulkForm(const QString& objectName, int widthTwips, int heightTwips, const Captions& captions);

  virtual bulk::BulkFrame& frame() = 0;
  // The window's Load steps; run once before the first showing.
  virtual void load() = 0;
  // Saves what the window keeps and lets go of its objects.
  virtual void unload() = 0;
  virtual void Command7_Click() = 0;
  virtual void listClicked(int list, const platform::ui::ListItem* item) = 0;
  virtual void listDoubleClicked(int list, const platform::ui::ListItem* item) = 0;
  // Opens the combine list's item at `row`.
  virtual void openCombineItem(int row) = 0;

  // The name box a click on a row of `list` fills; -1 for none (a window
  // without that box has none either).
  static int nameBoxOfList(int list);
  // Gives the window's engine the status line, and its command run Esc;
  // each window calls it once its engine exists.
  void attachFrame();
  // Makes sure the window has loaded.
  void ensureLoaded();
  bool isLoaded() const { return m_loaded; }
  // Runs one Load step, keeping the description of its failure in the log.
  static void loadStep(const char* name, const std::function<void()>& step);
  // Load steps both windows share.
  void takeMainIcon();
  void setWallpaper();
  void dressStatusBar();
  void setupAllColumns();
  void fillModeCombos();

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QLabel* m_sourceLabel = nullptr;

 private:
  void build(const Captions& captions);
  void placeListPage(int tab, int list, int selectAllButton, const QString& selectAllCaption);
  void selectAllOf(int button);
  void sortCombineList();
  void extractionModeChosen();

  QComboBox* m_text1 = nullptr;
  QPushButton* m_command7 = nullptr;
  QPushButton* m_command49 = nullptr;
  QTabWidget* m_tabs = nullptr;
  QStatusBar* m_statusBar = nullptr;
  std::array<toolkit::ReportListView*, kLists> m_lvws{};
  std::array<QPushButton*, kSelectAllButtons> m_command36{};
  std::array<QLineEdit*, kNameBoxes> m_text35{};
  QListWidget* m_list1 = nullptr;
  std::array<QComboBox*, 2> m_combo1{};
  QLineEdit* m_text34 = nullptr;
  QStringList m_sortModes;
  QStringList m_extractModes;
  std::function<void(const QString&, int)> m_extraction;
  bool m_loaded = false;
};

// The list a select-all button works on, by the button's index (-1 for the
// combine list box).
int listOfSelectAll(int button);

}  // namespace bulk::ui
