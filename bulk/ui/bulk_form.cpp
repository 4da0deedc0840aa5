/*
 * Builds the controls of a bulk window and answers its clicks, keys and closing, while the derived
 * window supplies the engine behind frame() and the commands of its own. The signal handlers,
 * except Stop's, go through runCommand, which refuses them while the frame is busy and logs a
 * std::exception. The derived window has to call attachFrame once its engine exists, as the
 * constructor builds the controls before that. The first showing loads the window; a close unloads
 * it, at once or, during a run, when the run has ended.
 */
#include "bulk/ui/bulk_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <exception>

#include "bulk/bulk_frame.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/twips.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"

namespace bulk::ui {
namespace {

// The list view of each tab (-1: tab 13's list box).
constexpr std::array<int, 16> kListOfTab = {1, 0, 3, 2, 4, 12, 5, 6, 7, 8, 9, 10, 11, -1, 13, 14};
// The list of each select-all button (-1: the combine list box, -2: none).
constexpr std::array<int, BulkForm::kSelectAllButtons> kListOfButton = {
    -1, 11, 13, 10, 4, 8, 7, 6, 5, 12, 4, 2, 3, 0, 1, 14};
// Places on the form and on a tab page, in twips.
constexpr int kMargin = 120;
constexpr int kTop = 120;
constexpr int kRowHeight = 315;
constexpr int kTabsTop = 600;
constexpr int kStatusHeight = 330;
constexpr int kButtonWidth = 1200;
// The lists start at this height on a page. The select-all button and the name box stand a row and
// a margin above it, at 1500 - 315 - 120 = 1065.
constexpr int kPageControls = 1500;

// The combine list's texts sorted in place by a sort mode's text; any other
// text leaves the order.
void sortTexts(const QString& mode, QStringList& texts) {
  clsFilePath fp;
  // The sort calls get their texts from index 1 on, so an empty string fills index 0 and n counts
  // the real texts: "b", "a" is handed over as "", "b", "a" with n = 2.
  QStringList fs = QStringList{QString()} + texts;
  const int n = static_cast<int>(texts.size());
  if (mode == u"By Number") {
    fp.sortfnamesByNum(fs, n);
  } else if (mode == u"By String") {
    fp.sortfnamesByStr(fs, n);
  } else if (mode == u"By Chinese") {
    fp.sortfnamesByChnStr(fs, n);
  } else if (mode == u"By Date Created") {
    fp.sortfnamesByCreateDate(fs, n);
  } else if (mode == u"By Date Last Modified") {
    fp.sortfnamesByWriteDate(fs, n);
  }
  texts = fs.mid(1);
}

// The inverse of kListOfTab: list 12 gives tab 5, because entry 5 holds 12. A list that stands on
// no tab gives -1.
int tabOfList(int list) {
  for (size_t tab = 0; tab < kListOfTab.size(); ++tab) {
    if (kListOfTab[tab] == list) return static_cast<int>(tab);
  }
  return -1;
}

// Object name of a control in an indexed group: "Text35" and 2 give "Text35(2)".
QString indexed(const char* name, int i) {
  return QString::fromLatin1(name) + u'(' + QString::number(i) + u')';
}

}  // namespace

// Button 4 is caught before the table is read, because its entry there names list 4, which button
// 10 serves. An index outside 0 to 15 makes at() throw.
int listOfSelectAll(int button) {
  if (button == 4) return -2;  // no list: the library's unused index
  return kListOfButton.at(static_cast<size_t>(button));
}

// Goes by the list's number, not its tab's: list 0, on tab 1, gives box 3. The result is an index
// for Text35, which still returns null when nameBoxTabs holds -1 for that box, so a caller has to
// check both.
int BulkForm::nameBoxOfList(int list) {
  switch (list) {
    case 0:
      return 3;
    case 1:
      return 4;
    case 2:
      return 1;
    case 3:
      return 2;
    case 11:
      return 7;
    case 12:
      return 0;
    default:
      return -1;
  }
}

// The size is set before build, which reads width() and height() back to place the controls. The
// derived window's virtual functions can't be reached yet, so build uses them just inside handlers
// that run later.
BulkForm::BulkForm(const QString& objectName, int widthTwips, int heightTwips,
                   const Captions& captions)
    : QWidget(nullptr, Qt::Window) {
  setObjectName(objectName);
  toolkit::form::makeFixedDialog(*this);
  toolkit::form::setFixedSizeTwips(*this, widthTwips, heightTwips);
  build(captions);
}

BulkForm::~BulkForm() = default;

// The order matters: pages come before what is put on them, and lists before the handlers
// connected to them. The captions must bring sixteen tabs, as controls go on tabs 0 to 15
// unchecked, and at least one select-all button, as button 0 creates the combine list box.
void BulkForm::build(const Captions& c) {
  setWindowTitle(c.title);
  const int w = platform::ui::pixelsToTwips(width());
  const int h = platform::ui::pixelsToTwips(height());

  m_sourceLabel = toolkit::form::addControl<QLabel>(*this, QStringLiteral("Label1"), kMargin,
                                                    kTop + 30, 1700, kRowHeight);
  m_sourceLabel->setText(c.sourceLabel);
  // The box takes the width the label and the two buttons leave. With w = 12000 it is 12000 - 1900
  // - 2400 - 360 = 7340 wide and ends at 9240, a margin before Command7 at 9360.
  m_text1 =
      toolkit::form::addControl<QComboBox>(*this, QStringLiteral("text1"), 1900, kTop,
                                           w - 1900 - 2 * kButtonWidth - 3 * kMargin, kRowHeight);
  m_text1->setEditable(true);
  m_text1->setInsertPolicy(QComboBox::NoInsert);
  // A double-click lands on the combo's inner line edit, so the filter goes there and not on the
  // combo.
  m_text1->lineEdit()->installEventFilter(this);
  m_command7 = toolkit::form::addControl<QPushButton>(
      *this, QStringLiteral("Command7"), w - 2 * kButtonWidth - 2 * kMargin, kTop, 500, kRowHeight);
  m_command7->setText(QStringLiteral("..."));
  m_command7->setToolTip(c.sourceTip);
  m_command49 = toolkit::form::addControl<QPushButton>(*this, QStringLiteral("Command49"),
                                                       w - kButtonWidth - kMargin, kTop,
                                                       kButtonWidth, kRowHeight);
  m_command49->setText(QStringLiteral("Stop"));
  m_command49->setToolTip(c.stopTip);

  m_tabs =
      toolkit::form::addControl<QTabWidget>(*this, QStringLiteral("SSTab1"), kMargin, kTabsTop,
                                            w - 2 * kMargin, h - kTabsTop - kStatusHeight - 60);
  m_tabs->setUsesScrollButtons(true);
  for (int tab = 0; tab < c.tabs.size(); ++tab) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1Tab") + QString::number(tab));
    m_tabs->addTab(page, c.tabs[tab]);
  }
  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar->setSizeGripEnabled(false);
  toolkit::form::placeTwips(*m_statusBar, 0, h - kStatusHeight, w, kStatusHeight);

  // The pages take their size once the tab widget is laid out.
  m_tabs->resize(m_tabs->size());
  // A button brings its list along to that list's tab: button 1 has list 11, which stands on tab
  // 12.
  for (int button = 0; button < c.selectAllButtons; ++button) {
    const int list = listOfSelectAll(button);
    if (list == -2) continue;
    const int tab = list == -1 ? 13 : tabOfList(list);
    placeListPage(tab, list, button, c.selectAll);
  }
  for (int i = 0; i < kNameBoxes; ++i) {
    const int tab = c.nameBoxTabs[static_cast<size_t>(i)];
    if (tab < 0) continue;
    QWidget& page = tabPage(tab);
    m_text35[static_cast<size_t>(i)] = toolkit::form::addControl<QLineEdit>(
        page, indexed("Text35", i), kMargin, kPageControls - kRowHeight - kMargin, 3000,
        kRowHeight);
    m_text35[static_cast<size_t>(i)]->installEventFilter(this);
  }
  // Lists with no select-all button of their own still show on their tab.
  for (int list = 0; list < kLists; ++list) {
    // With all sixteen buttons just list 9 is left for this loop and goes on tab 10. Afterwards no
    // entry of m_lvws is null, which lvws and setupAllColumns rely on.
    if (m_lvws[static_cast<size_t>(list)] == nullptr) placeListPage(tabOfList(list), list, -1, {});
  }

  QWidget& combine = tabPage(13);
  auto* sortLabel = toolkit::form::addControl<QLabel>(combine, QStringLiteral("LabelSort"), kMargin,
                                                      kTop + 30, 800, kRowHeight);
  sortLabel->setText(c.sortLabel);
  m_combo1[0] = toolkit::form::addControl<QComboBox>(combine, indexed("Combo1", 0), 1000, kTop,
                                                     2400, kRowHeight);
  QWidget& extract = tabPage(14);
  auto* modeLabel = toolkit::form::addControl<QLabel>(extract, QStringLiteral("LabelMode"), kMargin,
                                                      kTop + 30, 1400, kRowHeight);
  modeLabel->setText(QStringLiteral("Extract Mode:"));
  m_combo1[1] = toolkit::form::addControl<QComboBox>(extract, indexed("Combo1", 1), 1600, kTop,
                                                     2400, kRowHeight);
  auto* lenLabel = toolkit::form::addControl<QLabel>(extract, QStringLiteral("LabelMaxLen"), 4200,
                                                     kTop + 30, 900, kRowHeight);
  lenLabel->setText(QStringLiteral("Max Len:"));
  m_text34 = toolkit::form::addControl<QLineEdit>(extract, QStringLiteral("Text34"), 5200, kTop,
                                                  800, kRowHeight);
  m_text34->setText(QStringLiteral("60"));
  // The combos stay empty here; fillModeCombos fills them later from these copies.
  m_sortModes = c.sortModes;
  m_extractModes = c.extractModes;

  // Stop bypasses runCommand, which would refuse it during the very run it has to end.
  connect(m_command49, &QPushButton::clicked, this, [this] { frame().stop(); });
  connect(m_command7, &QPushButton::clicked, this,
          [this] { runCommand([this] { Command7_Click(); }); });
  // activated is sent for a user's choice, even of the same entry again, but not when code fills
  // the combo, so loading starts no sort.
  connect(m_combo1[0], &QComboBox::activated, this,
          [this] { runCommand([this] { sortCombineList(); }); });
  connect(m_combo1[1], &QComboBox::activated, this,
          [this] { runCommand([this] { extractionModeChosen(); }); });
  connect(m_list1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    runCommand([&] { openCombineItem(m_list1->row(item)); });
  });
}

// From here on a text given to showStatus goes to the frame and comes back through this sink to
// the status bar.
void BulkForm::attachFrame() {
  frame().setStatusSink([this](const QString& text) { m_statusBar->showMessage(text); });
  new toolkit::EscapeStops(frame().commandRun(), this);
}

QWidget& BulkForm::tabPage(int i) {
  return *m_tabs->widget(i);
}

// Button -1 leaves the button out, and list -1 stands for the combine list box. Sizes are taken
// from the tab widget and not from the page.
void BulkForm::placeListPage(int tab, int list, int button, const QString& caption) {
  QWidget& page = tabPage(tab);
  const int w = platform::ui::pixelsToTwips(m_tabs->width()) - 60;
  const int h = platform::ui::pixelsToTwips(m_tabs->height()) - 420;
  if (button >= 0) {
    auto* selectAll = toolkit::form::addControl<QPushButton>(
        page, indexed("Command36", button), w - kButtonWidth - kMargin,
        kPageControls - kRowHeight - kMargin, kButtonWidth, kRowHeight);
    selectAll->setText(caption);
    m_command36[static_cast<size_t>(button)] = selectAll;
    connect(selectAll, &QPushButton::clicked, this,
            [this, button] { runCommand([&] { selectAllOf(button); }); });
  }
  if (list == -1) {
    if (m_list1 != nullptr) return;
    m_list1 =
        toolkit::form::addControl<QListWidget>(page, indexed("List1", 0), kMargin, kPageControls,
                                               w - 2 * kMargin, h - kPageControls - kMargin);
    m_list1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return;
  }
  // A list already placed stays as it is, so a second button for it would add no second view.
  if (m_lvws[static_cast<size_t>(list)] != nullptr) return;
  auto* view = toolkit::form::addControl<toolkit::ReportListView>(
      page, indexed("lvws", list), kMargin, kPageControls, w - 2 * kMargin,
      h - kPageControls - kMargin);
  view->setTag(QString::number(list));
  view->setMultiSelect(true);
  view->setLabelEdit(platform::ui::LabelEdit::Automatic);
  view->setHideSelection(false);
  view->setFullRowSelect(true);
  view->setGridLines(false);
  view->installEventFilter(this);
  m_lvws[static_cast<size_t>(list)] = view;
  connect(view, &QAbstractItemView::clicked, this, [this, view, list](const QModelIndex& row) {
    runCommand([&] { listClicked(list, view->listItem(row)); });
  });
  connect(view, &QAbstractItemView::doubleClicked, this,
          [this, view, list](const QModelIndex& row) {
            runCommand([&] { listDoubleClicked(list, view->listItem(row)); });
          });
}

void BulkForm::showStatus(const QString& text) {
  frame().showStatus(text);
}

QString BulkForm::statusText() const {
  return m_statusBar->currentMessage();
}

// A command may start an engine run of the frame (runBusy), which marks the
// window busy: the guard refuses a command while one goes on, and lets a
// command call the others.
bool BulkForm::runCommand(const std::function<void()>& command) {
  if (frame().busy()) return false;
  try {
    command();
  } catch (const std::exception& e) {
    // The frame's procedures end quietly; the status line keeps its text.
    ModUI::writeLog(objectName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  // True means the command was started, not that it succeeded: a logged failure ends here too.
  return true;
}

// A busy window drops the call without telling the caller. If the run throws, the status line
// isn't written, as the exception skips showStatus.
void BulkForm::runDo(const std::function<int()>& engineRun, const QString& countText) {
  runCommand([&] {
    int done = 0;
    {
      // The inner block ends the hourglass before the status is written, because that writing lets
      // pending messages run.
      platform::ui::WaitCursorScope wait;
      done = engineRun();
    }
    // What was left undone follows the count, so it is not lost under it.
    const QStringList& notes = frame().notes();
    // A count of 3, the text " done." and the notes "A." and "B." give "3 done. A. B."
    showStatus(QString::number(done) + countText +
               (notes.isEmpty() ? QString() : QStringLiteral(" ") + notes.join(u' ')));
  });
}

// For -2 neither branch applies and nothing is selected.
void BulkForm::selectAllOf(int button) {
  const int list = listOfSelectAll(button);
  if (list == -1) {
    m_list1->selectAll();
  } else if (list >= 0) {
    // One selection range: selected item by item, every later row removal
    // would renumber a range per row.
    lvws(list).selectAll();
  }
}

// Copies the items' texts and row numbers out, sorts the texts alone, then rebuilds the list and
// looks up the row number of each text. The selection goes with the old items.
void BulkForm::sortCombineList() {
  platform::ui::WaitCursorScope wait;
  m_combo1[0]->setEnabled(false);
  QStringList texts;
  QList<QVariant> data;
  for (int i = 0; i < m_list1->count(); ++i) {
    texts << m_list1->item(i)->text();
    data << m_list1->item(i)->data(Qt::UserRole);
  }
  QStringList sorted = texts;
  sortTexts(m_combo1[0]->currentText(), sorted);
  // Each item keeps its own work-list row: equal texts take the rows of
  // their equals in their old order.
  QList<bool> taken(texts.size(), false);
  m_list1->clear();
  for (const QString& text : sorted) {
    // Texts b, a, b with rows 1, 2, 3 sort to a, b, b. The a takes row 2 and the first b row 1;
    // the second b finds index 0 taken, searches on from 1 and takes row 3.
    qsizetype from = 0;
    qsizetype k = -1;
    while ((k = texts.indexOf(text, from)) >= 0 && taken[k]) from = k + 1;
    auto* item = new QListWidgetItem(text, m_list1);
    if (k >= 0) {
      taken[k] = true;
      item->setData(Qt::UserRole, data[k]);
    }
  }
  m_combo1[0]->setEnabled(true);
}

void BulkForm::extractionModeChosen() {
  platform::ui::WaitCursorScope wait;
  m_combo1[1]->setEnabled(false);
  // Max Len is a 16-bit whole number; anything beyond ends the click.
  const double maxLen = platform::vb::roundHalfEven(platform::vb::Val(m_text34->text()));
  try {
    // The rounded value is tested: 32767.4 becomes 32767 and passes, while 32768 ends the click
    // with no message. The same happens while no extraction is set.
    if (platform::vb::fitsInteger(maxLen) && m_extraction) {
      m_extraction(m_combo1[1]->currentText(), static_cast<int>(maxLen));
    }
  } catch (...) {
    // The combo has to be usable again before the exception goes on to runCommand, which logs it.
    m_combo1[1]->setEnabled(true);
    throw;
  }
  m_combo1[1]->setEnabled(true);
}

// The flag is set before load runs, so a call from inside load returns at once. closeEvent clears
// it, and the next showing loads anew.
void BulkForm::ensureLoaded() {
  if (m_loaded) return;
  m_loaded = true;
  load();
}

// A std::exception stays inside its own step, so the steps after it still run.
void BulkForm::loadStep(const char* name, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    ModUI::writeLog(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

void BulkForm::takeMainIcon() {
  const toolkit::MainWindow* main = toolkit::mainForm();
  // With no main window, or one without an icon, this window keeps the icon it has.
  if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
}

void BulkForm::setWallpaper() {
  ModPublic::setFormWallPaper(*this, 0);
}

void BulkForm::dressStatusBar() {
  Moddrawback::setStatusBarBackColor(*m_statusBar, Modini::statusbarBackColor);
  QFont font = m_statusBar->font();
  ModPublic::setFontFromRec(font, Modini::statusbarFont);
  m_statusBar->setFont(font);
}

void BulkForm::setupAllColumns() {
  for (toolkit::ReportListView* view : m_lvws) frame().setupColumns(*view, Layout::AtLoad);
}

// Cleared first, since a window closed and shown again loads a second time and would show the
// entries twice.
void BulkForm::fillModeCombos() {
  m_combo1[0]->clear();
  m_combo1[0]->addItems(m_sortModes);
  m_combo1[1]->clear();
  m_combo1[1]->addItems(m_extractModes);
}

void BulkForm::showEvent(QShowEvent* event) {
  // Read before ensureLoaded, which sets the flag. The window is thus centred after a load, but
  // keeps its place when it was just hidden.
  const bool first = !m_loaded;
  ensureLoaded();
  if (first) toolkit::form::centreOnScreen(*this);
  QWidget::showEvent(event);
}

// When the frame puts the close off, the event is ignored so that the window outlives the run, and
// the lambda unloads it later. Both ways test m_loaded, so one load gets one unload.
void BulkForm::closeEvent(QCloseEvent* event) {
  // The run ends after its current row; the window unloads then.
  const bool deferred = frame().deferClose([this] {
    if (m_loaded) unload();
    m_loaded = false;
  });
  if (deferred) {
    hide();
    event->ignore();
    return;
  }
  if (m_loaded) unload();
  m_loaded = false;
  QWidget::closeEvent(event);
}

// Watches the list views, the name boxes and the source box's line edit. Ctrl+A acts on the key's
// release and, going through runCommand, does nothing during a run.
bool BulkForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* view = qobject_cast<QTreeView*>(watched);
    if (view != nullptr && key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
      runCommand([&] { view->selectAll(); });
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
      edit->selectAll();
      // Stops the event here, because the line edit's own handling would select just the word
      // under the pointer.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace bulk::ui
