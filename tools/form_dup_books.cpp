/*
 * Shows documents that occur more than once across a list of library files, with each duplicate
 * beside its original. A search or a loaded cache file fills the open stores (m_libBooks), the
 * groups (m_dupGroups) and the paths they came from (m_resultLibraries); showDupGroups then turns
 * the groups into pairs of rows, one in each result list, joined by a shared key. A row's tag is
 * the 1-based index of its library in m_libBooks, and clicks, viewers and class names reach a
 * store through it. Long commands run under a Run object while the other handlers return early on
 * busy(). Showing the window loads it and closing unloads it, so the single instance can be opened
 * again.
 */
#include "tools/form_dup_books.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/regular_file.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "tools/private/dup_books_run.h"
#include "viewers/c_media_show.h"

namespace tools {
namespace {

using platform::ui::ListItem;

const QString kPositionSection = QStringLiteral("ProcessDupBookWinPos");
constexpr int kMinSizeTwips = 3000;
constexpr qint16 kOriginalViewer = 11;
constexpr qint16 kRepeatedViewer = 12;
const QString kCacheFilter = QStringLiteral("Bin File(*.bin)|*.bin");
const QString kListFilter = QStringLiteral("Text File(*.txt)|*.txt");
// The list fill lets messages run every so many rows.
constexpr qint32 kFillStep = 500;

// Start path offered when the cache file is saved or loaded. No separator is added here, so
// appPath() has to end with one.
QString cacheStart() {
  return platform::locations::appPath() + QStringLiteral("datacompare.bin");
}
QString listStart() {
  return platform::locations::appPath() + QStringLiteral("mdblist.txt");
}

QString flagText(bool flag) {
  return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// The rows of a list that are selected, by position from 1, in list order.
std::vector<int> selectedPositions(toolkit::ReportListView& list) {
  std::vector<int> out;
  for (int i = 1; i <= list.count(); ++i) {
    if (list.item(i)->isSelected()) out.push_back(i);
  }
  return out;
}

// Exchanges the texts and leaves the items in place, so the selection does not travel with the
// text; callers follow up with moveSelection.
void swapTexts(QListWidget& list, int a, int b) {
  const QString t = list.item(a)->text();
  list.item(a)->setText(list.item(b)->text());
  list.item(b)->setText(t);
}

// Clears the old row before setting the new one. With from equal to to, the row therefore ends up
// selected, as when the bottom row is sent to the bottom.
void moveSelection(QListWidget& list, int from, int to) {
  list.item(from)->setSelected(false);
  list.item(to)->setSelected(true);
}

}  // namespace

Form处理相同内容& Form处理相同内容::instance() {
  // The static is a pointer to a heap object, so no destructor runs at program exit, when the
  // QApplication may already be gone. The first call needs a QApplication, because it builds
  // widgets.
  static Form处理相同内容* form = new Form处理相同内容;
  return *form;
}

Form处理相同内容::Form处理相同内容() {
  setObjectName(QStringLiteral("Form处理相同内容"));
  buildControls();
}

Form处理相同内容::~Form处理相同内容() = default;

// Builds the controls once, in the constructor. Whatever depends on settings, on the main window
// or on the store is left to load(), which runs again after a close. Positions and sizes are in
// twips here; layoutAll later overrides many of them in pixels.
void Form处理相同内容::buildControls() {
  using toolkit::form::addControl;
  setWindowTitle(QStringLiteral("Process Duplicate Books"));
  setFont(toolkit::form::font(QStringLiteral("Times New Roman"), 10.5));
  m_inner = new QWidget(this);
  m_inner->setObjectName(QStringLiteral("inner"));
  setCentralWidget(m_inner);
  QWidget& in = *m_inner;

  const auto label = [&](const char* name, const char* text, int l, int t, int w, int h) {
    auto* control = addControl<QLabel>(in, QString::fromLatin1(name), l, t, w, h);
    control->setText(QString::fromLatin1(text));
    return control;
  };
  m_label3 = label("Label3", "Original:", 60, 30, 885, 285);
  m_label4 = label("Label4", "Repeated:", 3540, 0, 885, 285);
  m_label1 = label("Label1", "Result:", 60, 3660, 735, 375);
  m_label2 = label("Label2", "Libs To Search:", 120, 6600, 1695, 375);
  m_rt1 = new toolkit::RichTextBox(&in);
  m_rt1->setObjectName(QStringLiteral("rt1"));
  m_rt2 = new toolkit::RichTextBox(&in);
  m_rt2->setObjectName(QStringLiteral("rt2"));

  // The number is both the object name suffix and the index into m_command. load() and layoutAll()
  // pick buttons by these numbers, so renumbering a row here means changing them too.
  const struct {
    int number;
    const char* caption;
    int left, top, width, height;
    void (Form处理相同内容::*handler)();
  } buttons[] = {
      {3, "Search", 810, 3600, 975, 375, &Form处理相同内容::Command3_Click},
      {5, "Exchange", 5040, 3600, 1095, 375, &Form处理相同内容::Command5_Click},
      {6, "Remove", 6120, 3600, 1095, 375, &Form处理相同内容::Command6_Click},
      {4, "Adjust", 7200, 3600, 855, 375, &Form处理相同内容::Command4_Click},
      {9, "Save Cache", 8040, 3600, 1215, 375, &Form处理相同内容::Command9_Click},
      {10, "Load Cache", 9240, 3600, 1215, 375, &Form处理相同内容::Command10_Click},
      {8, "Stop", 10440, 3600, 1215, 375, &Form处理相同内容::Command8_Click},
      {15, "", 2280, 6600, 375, 375, &Form处理相同内容::Command15_Click},
      {13, "", 2760, 6600, 375, 375, &Form处理相同内容::Command13_Click},
      {14, "", 3240, 6600, 375, 375, &Form处理相同内容::Command14_Click},
      {16, "", 3720, 6600, 375, 375, &Form处理相同内容::Command16_Click},
      {1, "Insert", 5280, 6600, 1215, 375, &Form处理相同内容::Command1_Click},
      {2, "Remove", 6600, 6600, 1215, 375, &Form处理相同内容::Command2_Click},
      {11, "Save List", 7920, 6600, 1455, 375, &Form处理相同内容::Command11_Click},
      {12, "Load List", 9480, 6600, 1455, 375, &Form处理相同内容::Command12_Click},
  };
  for (const auto& b : buttons) {
    auto* button =
        addControl<QPushButton>(in, QStringLiteral("Command") + QString::number(b.number), b.left,
                                b.top, b.width, b.height);
    button->setText(QString::fromLatin1(b.caption));
    // With TabFocus a mouse click does not move the keyboard focus to the button, so the focus
    // stays in the list the user was working in.
    button->setFocusPolicy(Qt::TabFocus);
    // The handler is copied into the lambda because the buttons table is a local that is gone when
    // the click arrives.
    QObject::connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    m_command[b.number] = button;
  }
  m_command[4]->setToolTip(QStringLiteral("将所属书类相同的内容调到相同列表框."));

  m_combo1 = addControl<QComboBox>(in, QStringLiteral("Combo1"), 1800, 3600, 3135, 360);
  m_lvw1 = addControl<toolkit::ReportListView>(in, QStringLiteral("lvw1"), 0, 3960, 5295, 2535);
  m_lvw2 = addControl<toolkit::ReportListView>(in, QStringLiteral("lvw2"), 5400, 3960, 5535, 2535);
  buildResultList(*m_lvw1, false);
  buildResultList(*m_lvw2, true);
  QObject::connect(m_lvw1, &QAbstractItemView::clicked, this, [this] { lvw1_Click(); });
  QObject::connect(m_lvw2, &QAbstractItemView::clicked, this, [this] { lvw2_Click(); });
  QObject::connect(m_lvw1, &QAbstractItemView::doubleClicked, this, [this] { lvw1_DblClick(); });
  QObject::connect(m_lvw2, &QAbstractItemView::doubleClicked, this, [this] { lvw2_DblClick(); });
  // The filter gives eventFilter the key releases of the lists, and popUpMenuAt the chance to take
  // their events first.
  m_lvw1->installEventFilter(this);
  m_lvw2->installEventFilter(this);

  m_list1 = addControl<QListWidget>(in, QStringLiteral("List1"), 120, 6960, 10935, 1260);
  m_list1->setSelectionMode(QAbstractItemView::ExtendedSelection);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  // Panels are numbered from 1 in the rest of the class and from 0 in m_panels: panel 3 is
  // m_panels[2].
  for (int p = 0; p < 3; ++p) {
    m_panels[p] = new QLabel(bar);
    m_panels[p]->setObjectName(QStringLiteral("Panel") + QString::number(p + 1));
    bar->addWidget(m_panels[p]);
  }
  m_progress = new QProgressBar(bar);
  m_progress->setObjectName(QStringLiteral("ProgressBar1"));
  m_progress->setRange(0, 100);
  m_progress->setMaximumWidth(160);
  m_progress->hide();
  bar->addPermanentWidget(m_progress);
  // Stop (Command8) stays shown: the controls show and hide the bar alone.
  m_runControls = std::make_unique<toolkit::CommandRunControls>(
      [this](int panel, const QString& text) { m_panels[panel - 1]->setText(text); }, m_progress);
  // The run is built on the controls object, so m_runControls has to exist first. setStatusText,
  // busy and closeEvent go through m_run without a null test.
  m_run = std::make_unique<toolkit::CommandRun>(*m_runControls);
  m_runControls->connectStop(*m_run, this);
  resize(platform::ui::twipsToPixels(QSize(12165, 8775)));
  buildMenus();
}

// The column order must match fillRow: sub item n appears in column n + 1, the first column being
// the row's own text. Sub item 7, for example, is the eighth column, pid.
void Form处理相同内容::buildResultList(toolkit::ReportListView& list, bool withIndex) {
  using platform::ui::ColumnAlignment;
  const struct {
    const char* text;
    int twips;
    ColumnAlignment align;
  } columns[] = {{"ID", 1000, ColumnAlignment::Left},     {"Title", 2000, ColumnAlignment::Left},
                 {"Size", 1300, ColumnAlignment::Right},  {"Doc Type", 1000, ColumnAlignment::Left},
                 {"Lib ID", 1000, ColumnAlignment::Left}, {"Ziped", 1000, ColumnAlignment::Left},
                 {"CRC", 1300, ColumnAlignment::Right},   {"pid", 1000, ColumnAlignment::Left},
                 {"Index", 1000, ColumnAlignment::Left}};
  for (const auto& c : columns) {
    // Index is the last entry of the table, so leaving the loop here drops that column alone. The
    // first list gets 8 columns and the second 9.
    if (!withIndex && QLatin1String(c.text) == QLatin1String("Index")) break;
    list.addColumnHeader(QString::fromLatin1(c.text), platform::ui::twipsToPixels(c.twips))
        .setAlignment(c.align);
  }
  list.setMultiSelect(true);
  list.setHideSelection(false);
  list.setFullRowSelect(true);
  list.setLabelEdit(platform::ui::LabelEdit::Manual);
  // Rows of the two lists belong together by position as well as by key, and Command6_Click
  // removes by position. Sorting one list would break the pairs.
  list.setSortingEnabled(false);
  list.header()->setSectionsClickable(false);
  // A header that marks the columns of selected rows walks the whole
  // selection at every repaint; the lists repaint after every deleted row.
  list.header()->setHighlightSections(false);
}

void Form处理相同内容::setCbook(store::Library& store) {
  // Keeps a pointer without taking ownership, so the store must stay alive while the form can load
  // or fill its lists; both ask it for icons.
  m_cbook = &store;
  m_cbookPath = store.myDBName();
}

// ---- Loading, layout and closing ----

void Form处理相同内容::showEvent(QShowEvent* e) {
  // Show events also come when a minimised window is restored; m_loaded turns those calls of
  // load() into no-ops.
  load();
  QMainWindow::showEvent(e);
}

// The load steps; a failing step ends them without a message.
void Form处理相同内容::load() {
  if (m_loaded) return;
  // Set before the steps, so a failed load is not repeated at the next show event. unload() resets
  // it, and showing the form after a close loads it afresh.
  m_loaded = true;
  try {
    const toolkit::MainWindow* main = toolkit::mainForm();
    if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
    setWindowTitle(QStringLiteral("VORN") + QStringLiteral("--Process Duplicated Books"));
    ModPublic::setStatusBarLook(*statusBar());
    {
      cImageListD icons;
      const std::pair<int, int> pictures[] = {{13, 146}, {14, 145}, {15, 142}, {16, 141}};
      for (const auto& [button, id] : pictures) {
        m_command[button]->setIcon(QIcon(QPixmap::fromImage(icons.resIconToPicture(id))));
      }
    }
    if (cini) {
      cini->setSection(kPositionSection);
      cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
    }
    // Creates one viewer bound to a text box and routes its messages to a status panel. The
    // subscription is made before initCls, so a message raised during that call would already find
    // its listener.
    const auto makeViewer = [this](toolkit::RichTextBox* box, qint16 id, int panel) {
      auto viewer = std::make_unique<CMediaShow>();
      viewer->setForms(m_inner);
      viewer->setRtextbox(box);
      viewer->setCtlNameID(id);
      m_viewerEvents.push_back(
          viewer->showMsg.subscribe([this, panel](qint32 hwnd, const QString& sMsg, bool& handled) {
            // A message for a different window is left unhandled. Both viewers have m_inner as
            // their form, and the captured panel number tells them apart.
            if (hwnd != platform::ui::windowId(m_inner)) return;
            setStatusText(sMsg, panel);
            handled = true;
          }));
      viewer->initCls();
      viewer->setCtlOff(nullptr);
      viewer->setDocEditable(false);
      return viewer;
    };
    m_cmedia1 = makeViewer(m_rt1, kOriginalViewer, 1);
    m_cmedia2 = makeViewer(m_rt2, kRepeatedViewer, 2);
    if (!m_cbookPath.isEmpty()) m_list1->addItem(m_cbookPath);
    // Without a store the load ends here: the icons, the combo entries, the colours and the menu
    // background are not set.
    if (m_cbook == nullptr) return;
    for (toolkit::ReportListView* list : {m_lvw1, m_lvw2}) {
      list->setIcons(m_cbook->getImgList(m_cbook->imgNormalSize()));
      list->setSmallIcons(m_cbook->getImgList(m_cbook->imgSmallSize()));
    }
    // The form can be loaded more than once, so the old entries must go or the choices would
    // appear twice.
    m_combo1->clear();
    m_combo1->addItems({QStringLiteral("Del Selected Doc"), QStringLiteral("Del The Same Size"),
                        QStringLiteral("Del The Same Size and Doc Type"),
                        QStringLiteral("Del The Same Size and Title"),
                        QStringLiteral("Del The Same Size, Title and Doc Type"),
                        QStringLiteral("Del Selected Doc's Parent"), QStringLiteral("Del All")});
    m_combo1->setCurrentIndex(0);
    for (toolkit::ReportListView* list : {m_lvw1, m_lvw2}) {
      toolkit::form::setBackColor(*list, Modini::fileBackColor);
      if (Modini::fileFont.color != Modini::kColorNotSet) {
        toolkit::form::setForeColor(*list, Modini::fileFont.color);
      }
    }
    for (toolkit::RichTextBox* box : {m_rt1, m_rt2}) {
      box->setBackColor(Modini::textBackColor);
      if (Modini::textFont.color != Modini::kColorNotSet) box->setSelColor(Modini::textFont.color);
    }
    // A "menu" entry that is in use supplies a picture for the menu background; with no entry, or
    // with use at 0, the plain menu colour is taken.
    const auto menu =
        std::find_if(ModPublic::backPicTargets.begin(), ModPublic::backPicTargets.end(),
                     [](const auto& t) { return t.name == u"menu"; });
    if (menu != ModPublic::backPicTargets.end() && menu->use != 0) {
      Moddrawback::setMenuBackColor(*this, menu->pictureID, false);
    } else {
      Moddrawback::setMenuBackColor(*this, Modini::menuBackColor, true);
    }
  } catch (const std::exception&) {
  }
}

bool Form处理相同内容::event(QEvent* e) {
  // Placing the viewers again on activation is harmless before load(), since layoutViewers skips
  // viewers that do not exist yet.
  if (e->type() == QEvent::WindowActivate) layoutViewers();
  return QMainWindow::event(e);
}

void Form处理相同内容::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  layoutAll();
}

// Steps 1 and 2 of the layout: the two viewers side by side above the results.
void Form处理相同内容::layoutViewers() {
  // Half the width less a gap of 4 pixels. An inner width of 1004 gives w = 500, so the viewers
  // span 1 to 501 and 503 to 1003.
  const int w = qRound((m_inner->width() - 4) / 2.0);
  const int y = m_label3->height();
  // The viewers fill the space between the heading labels and the Result label, so their height
  // follows from where those labels stand.
  const int h = m_label1->y() - y;
  if (m_cmedia1) m_cmedia1->setRect(1, y, w, h);
  if (m_cmedia2) m_cmedia2->setRect(w + 3, y, w, h);
}

// Works from the bottom up: the library list takes a fixed share, its label and buttons sit on top
// of it, and the result lists get what is left. Each step uses the position found by the one
// before.
void Form处理相同内容::layoutAll() {
  try {
    layoutViewers();
    const int w = qRound((m_inner->width() - 4) / 2.0);
    m_label4->move(w + 5, m_label4->y());
    // The panels share the width 1 : 3 : 3 from right to left. With w = 700 they are 200, 600 and
    // 600, which together make 2 * w.
    m_panels[2]->setFixedWidth(qMax(0, 2 * w / 7));
    m_panels[1]->setFixedWidth(qMax(0, 6 * w / 7));
    m_panels[0]->setFixedWidth(qMax(0, 6 * w / 7));
    m_lvw1->resize(w, m_lvw1->height());
    m_lvw2->setGeometry(m_lvw1->x() + w + 2, m_lvw2->y(), w, m_lvw2->height());
    // The inner area of the form holds the status bar; the central widget
    // ends above it.
    const int innerHeight = m_inner->height() + statusBar()->height();
    // One sixth of the height including the status bar. With an inner widget of 575 and a bar of
    // 25 the total is 600, so the list is 100 high and starts at 600 - 25 - 100 - 2 = 473.
    const int listHeight = innerHeight / 6;
    const int listTop = innerHeight - statusBar()->height() - listHeight - 2;
    m_list1->setGeometry(m_list1->x(), listTop, qMax(0, 2 * w - 4), listHeight);
    const int labelTop = listTop - m_label2->height();
    m_label2->move(m_label2->x(), labelTop);
    for (int n : {1, 2, 11, 12}) m_command[n]->move(m_command[n]->x(), labelTop);
    for (int n : {13, 14, 15, 16}) {
      m_command[n]->setGeometry(m_command[n]->x(), labelTop, m_command[n]->width(),
                                m_label2->height());
    }
    // A very low window would make this negative; the lists then get height 0.
    const int listsHeight = qMax(0, labelTop - m_label1->y() - m_label1->height());
    m_lvw1->resize(m_lvw1->width(), listsHeight);
    m_lvw2->resize(m_lvw2->width(), listsHeight);
    // One id is drawn and used three times, so the form and both lists carry the same picture. A
    // new one is drawn at each layout, and so at each resize.
    const std::int32_t picture = ModPublic::rndWallPaperID();
    ModPublic::setFormWallPaper(*m_inner, picture);
    ModPublic::setControlWallPaper(*m_lvw1, picture, 0, 0);
    ModPublic::setControlWallPaper(*m_lvw2, picture, 0, 0);
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::closeEvent(QCloseEvent* e) {
  // The loop still uses the stores and lists: it ends first.
  if (m_run->deferClose([this] { QTimer::singleShot(0, this, [this] { close(); }); })) {
    // This close is refused and another one follows when the run has ended. The zero timer starts
    // that close from the event loop and not from inside the callback.
    e->ignore();
    return;
  }
  unload();
  QMainWindow::closeEvent(e);
}

// The closing steps; each goes on when an earlier one fails.
void Form处理相同内容::unload() {
  // A second close without a show in between finds nothing to do, so the user is not asked again
  // about the cache.
  if (!m_loaded) return;
  try {
    if (cini) {
      cini->setSection(kPositionSection);
      cini->SaveFormPosition(this);
    }
  } catch (const std::exception&) {
  }
  // The stores can be closed before the question about the cache, because saveCacheFile uses only
  // the groups and the paths held in memory.
  closeSearchLibs();
  try {
    if (m_cacheDirty && groupCount() > 0 &&
        platform::ui::prompter().msgBox(QStringLiteral("To Save Cache Data?"),
                                        platform::ui::vbYesNo,
                                        QStringLiteral("Note")) == platform::ui::vbYes) {
      saveCacheFile();
    }
  } catch (const std::exception&) {
  }
  clearDupGroups();
  m_cacheDirty = false;
  // The subscriptions hang on the showMsg of the viewers and call back into this form, so they are
  // dropped before the viewers are destroyed.
  m_viewerEvents.clear();
  m_cmedia1.reset();
  m_cmedia2.reset();
  m_lvw1->clear();
  m_lvw2->clear();
  m_list1->clear();
  for (int panel = 1; panel <= 3; ++panel) m_run->showText(QString(), panel);
  m_loaded = false;
}

// ---- Status bar ----

void Form处理相同内容::setStatusText(const QString& text, int panel) {
  // Panels outside 1 to 3 are ignored, so a caller with a wrong number changes nothing.
  if (panel < 1 || panel > 3) return;
  m_run->showText(text, panel);
}

QString Form处理相同内容::panelText(int panel) const {
  return panel >= 1 && panel <= 3 ? m_run->panelText(panel) : QString();
}

void Form处理相同内容::setProgress(qint64 done, qint64 total) {
  // The product is formed in 64 bits and narrowed only as a percentage: 500 of 2000 gives 25. A
  // total of 0 or less leaves the bar as it is and avoids a division by zero.
  if (total > 0) m_run->setProgress(static_cast<int>(done * 100 / total));
}

bool Form处理相同内容::busy() const {
  return m_run->busy();
}

bool Form处理相同内容::isRunning() const {
  return m_run->busy();
}

bool Form处理相同内容::stopRequested() const {
  return m_run->stopRequested();
}

// ---- Library list ----

QStringList Form处理相同内容::listedPaths() const {
  QStringList out;
  for (int i = 0; i < m_list1->count(); ++i) out << m_list1->item(i)->text();
  return out;
}

// A file is listed once: compared by its canonical path.
bool Form处理相同内容::isListed(const QString& path) const {
  // The given path is made canonical once, but the listed ones are converted anew on each call, so
  // two spellings of one file match while the list keeps the text as it was entered.
  const QString key = canonicalLibraryPath(path);
  for (int i = 0; i < m_list1->count(); ++i) {
    if (canonicalLibraryPath(m_list1->item(i)->text()) == key) return true;
  }
  return false;
}

void Form处理相同内容::Command1_Click() {
  if (busy()) return;
  try {
    const QString f =
        m_filePath.getAfile(m_commonDialog1, QStringLiteral("Please Select Book Lib File"), true,
                            m_lastInsert, ModPublic::libFileFilter);
    if (f.isEmpty()) return;
    if (!isListed(f)) m_list1->addItem(f);
    // The choice is remembered even if the file was already listed, and becomes the start path of
    // the next dialog. A cancelled dialog leaves it alone.
    m_lastInsert = f;
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::Command2_Click() {
  if (busy()) return;
  try {
    int topmost = -1;
    // Walks upwards so that a removal does not shift the rows still to be tested. topmost
    // therefore ends as the smallest removed index.
    for (int i = m_list1->count() - 1; i >= 0; --i) {
      if (!m_list1->item(i)->isSelected()) continue;
      // takeItem hands the item over to the caller, so it must be deleted here.
      delete m_list1->takeItem(i);
      topmost = i;
    }
    m_list1->clearSelection();
    if (m_list1->count() > 0) {
      // Selects the row that moved into the first gap. Removing rows 1 and 3 of five leaves three
      // rows and selects row 1, formerly row 2. If nothing was selected, row 0 is taken.
      const int at = topmost < 0 ? 0 : qMin(topmost, m_list1->count() - 1);
      m_list1->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    }
    m_list1->update();
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::Command11_Click() {
  if (busy()) return;
  try {
    const QString f =
        m_filePath.getAfile(m_commonDialog1, QStringLiteral("Please A File To Save Lib List"),
                            false, listStart(), kListFilter);
    if (f.isEmpty()) return;
    // The list file routines count from 1, so two libraries give three strings and a count of 2.
    QStringList lines{QString()};  // element 0 is not written
    lines << listedPaths();
    if (m_filePath.saveTxtListFile(f, lines, m_list1->count()) == 1) {
      setStatusText(QStringLiteral("Lib list saved to <") + f + QStringLiteral(">."), 1);
    } else {
      setStatusText(QStringLiteral("Lib list saving to <") + f + QStringLiteral("> failure: ") +
                        m_filePath.lastError(),
                    1);
    }
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::Command12_Click() {
  if (busy()) return;
  try {
    const QString f =
        m_filePath.getAfile(m_commonDialog1, QStringLiteral("Please Select Lib List File"), true,
                            listStart(), kListFilter);
    if (f.isEmpty()) return;
    m_list1->clear();
    QStringList lines;
    const int n = m_filePath.loadTxtListFile(f, lines);
    // Entries start at index 1, as in Command11_Click. The second test guards against a count
    // larger than the list that was filled.
    for (int i = 1; i <= n && i < lines.size(); ++i) {
      // Tests against the rows added so far, so a file named twice in the list is taken once.
      if (!isListed(lines.at(i))) m_list1->addItem(lines.at(i));
    }
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::Command13_Click() {
  if (busy()) return;
  QListWidget& l = *m_list1;
  // Going from the bottom up moves a row one step per click: after the swap its text lies at i +
  // 1, which the loop has already passed. Going down would meet it again and carry it to the end.
  for (int i = l.count() - 1; i >= 0; --i) {
    if (l.item(i)->isSelected() && i < l.count() - 1) {
      swapTexts(l, i, i + 1);
      moveSelection(l, i, i + 1);
    }
  }
}

void Form处理相同内容::Command14_Click() {
  if (busy()) return;
  QListWidget& l = *m_list1;
  // The mirror image of moving down: the text goes to i - 1, behind the loop. Row 0 has nothing
  // above it and is left out.
  for (int i = 0; i < l.count(); ++i) {
    if (l.item(i)->isSelected() && i > 0) {
      swapTexts(l, i, i - 1);
      moveSelection(l, i, i - 1);
    }
  }
}

void Form处理相同内容::Command15_Click() {
  if (busy()) return;
  QListWidget& l = *m_list1;
  for (int i = l.count() - 1; i >= 0; --i) {
    if (!l.item(i)->isSelected()) continue;
    // Exchanges with the last row and does not shift the rows between: A B C D with B selected
    // becomes A D C B. The return limits the command to the lowest selected row.
    swapTexts(l, i, l.count() - 1);
    moveSelection(l, i, l.count() - 1);
    return;
  }
}

void Form处理相同内容::Command16_Click() {
  if (busy()) return;
  QListWidget& l = *m_list1;
  for (int i = 0; i < l.count(); ++i) {
    if (!l.item(i)->isSelected()) continue;
    swapTexts(l, i, 0);
    moveSelection(l, i, 0);
  }
}

// ---- Pair commands ----

void Form处理相同内容::swapPair(const QString& key) {
  // Exchanges the contents of the two rows with this key. The keys stay where they are, so the
  // pair can still be found. m_dupGroups is not touched; the exchange lives in the lists alone.
  ListItem* a = m_lvw1->find(key);
  ListItem* b = m_lvw2->find(key);
  // Both rows are looked up before anything is written, so a missing partner leaves the pair
  // unchanged.
  if (a == nullptr || b == nullptr) {
    throw platform::Error(QStringLiteral("Object variable or With block variable not set"), 91);
  }
  const QString text = a->text();
  a->setText(b->text());
  b->setText(text);
  // The tag has to move with the document id in the text, because storeOfRow uses it to choose the
  // library in which that id is looked up.
  const QString tag = a->tag();
  a->setTag(b->tag());
  b->setTag(tag);
  // Sub items 1 to 7 describe the document. Sub item 8, the Index of the second list, numbers the
  // pair and stays.
  for (int i = 1; i <= 7; ++i) {
    const QString s = a->subItem(i);
    a->setSubItem(i, b->subItem(i));
    b->setSubItem(i, s);
  }
}

// Turns the exception of swapPair into a result, so adjustRun goes on with the next pair.
// Command5_Click calls swapPair directly and stops at the first failure.
bool Form处理相同内容::exchangePair(const QString& key) {
  try {
    swapPair(key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Looks through originals 1 to lastRow for one with the same pid in the same library, as a pid
// alone does not tell the library. Returns the row position from 1, or 0 if there is none.
qint32 Form处理相同内容::findOriginalInClass(qint32 pid, qint32 libraryIndex, qint32 lastRow) {
  const qint32 last = qMin<qint32>(lastRow, m_lvw1->count());
  for (qint32 r = 1; r <= last; ++r) {
    ListItem* row = m_lvw1->item(r);
    if (rowNumber(row->subItem(7)) == pid && rowNumber(row->tag()) == libraryIndex) return r;
  }
  return 0;
}

void Form处理相同内容::Command5_Click() {
  if (busy()) return;
  try {
    // Keys are noted before the exchange, since they stay valid whatever happens to the row
    // contents.
    QStringList keys;
    for (int i : selectedPositions(*m_lvw2)) keys << m_lvw2->item(i)->key();
    for (qsizetype k = keys.size() - 1; k >= 0; --k) swapPair(keys.at(k));
    platform::ui::pumpMessages();
  } catch (const std::exception&) {
    setStatusText(QStringLiteral("Error: ") + platform::currentFailureDescription(), 1);
  }
}

void Form处理相同内容::Command6_Click() {
  if (busy()) return;
  // Takes the selected pairs out of both lists by position, from the bottom up so that the
  // remaining positions stay valid. The stores and m_dupGroups are not changed. If the first
  // remove throws, the second is not reached and the pair stays together.
  const std::vector<int> rows = selectedPositions(*m_lvw2);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    try {
      m_lvw2->remove(*it);
      m_lvw1->remove(*it);
    } catch (const std::exception&) {
    }
  }
  setStatusText(QString::number(m_lvw2->count()) + QStringLiteral(" records."), 3);
}

void Form处理相同内容::Command4_Click() {
  if (busy()) return;
  Run run(*this);
  adjustRun();
}

// Gathers documents of one class in the first list. If the duplicate of row n has the pid and
// library of an original in rows 1 to n, the pair is exchanged. Say original 1 has pid 5 in
// library 1 and duplicate 2 has the same: pair 2 is swapped, and pid 5 now stands on the left in
// both rows. Earlier swaps count for later rows, so the order matters.
void Form处理相同内容::adjustRun() {
  const platform::ui::WaitCursorScope wait;
  try {
    const qint32 count = m_lvw2->count();
    for (qint32 n = 1; n <= count && !m_run->stopRequested(); ++n) {
      ListItem* row = m_lvw2->item(n);
      if (row == nullptr) break;
      if (findOriginalInClass(rowNumber(row->subItem(7)), rowNumber(row->tag()), n) > 0) {
        exchangePair(row->key());
      }
      setProgress(n, count);
      // Messages are handled here, which lets a click on Stop arrive; the loop condition then sees
      // the request.
      m_run->turn();
    }
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::Command8_Click() {
  // Has no busy() test, unlike the other commands, because it must work while one of them is
  // running. It leaves a request that the running loop picks up.
  m_run->requestStop();
}

// ---- Search ----

// The search reports every few hundred records: its texts and progress are
// painted at the command run's turns.
DupProgress Form处理相同内容::searchProgress() {
  // Gives the search its links to the form, in this order: text for a panel, the stop test,
  // progress, and message handling. They capture this, so they must not outlive the form.
  return DupProgress{[this](const QString& text, int panel) { setStatusText(text, panel); },
                     [this] { return m_run->stopRequested(); },
                     [this](qint64 done, qint64 total) { setProgress(done, total); },
                     [] { platform::ui::pumpMessages(); }};
}

void Form处理相同内容::Command3_Click() {
  if (busy()) return;
  Run run(*this);
  searchRun();
}

void Form处理相同内容::searchRun() {
  const platform::ui::WaitCursorScope wait;
  try {
    m_lvw1->clear();
    m_lvw2->clear();
    for (int p : {3, 2, 1}) setStatusText(QString(), p);
    closeSearchLibs();
    // The groups and m_resultLibraries still belong to the previous search here, so the old result
    // can be saved before it is dropped. The dirty flag alone is not enough: a stopped search
    // empties the groups without resetting it.
    if (groupCount() > 0 && m_cacheDirty &&
        platform::ui::prompter().msgBox(QStringLiteral("To Save Previous Cache Data?"),
                                        platform::ui::vbYesNo,
                                        QStringLiteral("Note")) == platform::ui::vbYes) {
      saveCacheFile();
    }
    clearDupGroups();
    for (int c = 1; c <= m_lvw2->columnHeaderCount(); ++c)
      m_lvw2->columnHeader(c)->setIcon(QString());
    const QStringList paths = listedPaths();
    try {
      searchDupGroups(paths, m_libBooks, m_dupGroups, searchProgress());
    } catch (const DupSearchStopped&) {
      // A stopped search may have opened stores and found some groups. Both are discarded, and the
      // rethrow lets the outer handler report the stop in panel 1.
      closeSearchLibs();
      clearDupGroups();
      throw;
    }
    // The paths are those read before the search, not the current rows of List1. Library numbers
    // in the groups refer to this order, so both must be stored together.
    m_resultLibraries = paths;
    showDupGroups();
    // Set whether or not the lists could be filled: the groups are there and can be saved.
    m_cacheDirty = true;
    buildLibDeleteMenu();
  } catch (const std::exception&) {
    setStatusText(QStringLiteral("search: ") + platform::currentFailureDescription(), 1);
  }
}

void Form处理相同内容::closeSearchLibs() {
  for (auto& store : m_libBooks) {
    try {
      // Entries can be empty after loadRun. A store that fails to close does not keep the others
      // open.
      if (store) store->closeDB();
    } catch (const std::exception&) {
    }
  }
  m_libBooks.clear();
}

void Form处理相同内容::clearDupGroups() {
  m_dupGroups.clear();
}

// ---- Result lists ----

void Form处理相同内容::fillRow(ListItem& row, const dupRecord& r) {
  // The library number is stored twice: as the tag, which the code reads back, and as sub item 4,
  // which the user sees.
  row.setTag(QString::number(r.libIndex));
  row.setSubItem(1, r.bt);
  row.setSubItem(2, QString::number(r.size));
  row.setSubItem(3, r.gs);
  row.setSubItem(4, QString::number(r.libIndex));
  row.setSubItem(5, flagText(r.zed));
  row.setSubItem(6, QString::number(r.crc));
  row.setSubItem(7, QString::number(r.pid));
}

bool Form处理相同内容::showDupGroups() {
  const platform::ui::WaitCursorScope wait;
  qint32 i = 0;
  try {
    m_lvw1->clear();
    m_lvw2->clear();
    m_lvw2->setSortingEnabled(false);
    m_run->clearStop();
    setStatusText(QString(), 3);
    setStatusText(QString(), 1);
    qint64 total = 0;
    // One row pair is made per duplicate, not per group. An original with two duplicates gives two
    // rows, with the original repeated in the first list.
    for (const dupGroup& g : m_dupGroups) total += g.dupCount();
    // Rows added to a disabled list reach it in one update when it is enabled.
    m_lvw1->setEnabled(false);
    m_lvw2->setEnabled(false);
    // Icon keys are looked up in the store once per distinct value and then reused. The returned
    // reference points into the hash, so it must be used before the next call can insert an entry.
    QHash<QString, std::pair<QString, QString>> icons;
    const auto iconsOf = [&](const QString& gs) -> const std::pair<QString, QString>& {
      auto it = icons.find(gs);
      if (it == icons.end()) {
        std::pair<QString, QString> keys;
        if (m_cbook != nullptr) {
          keys = {m_cbook->iconIndex(gs, m_cbook->imgSmallSize()),
                  m_cbook->iconIndex(gs, m_cbook->imgNormalSize())};
        }
        it = icons.insert(gs, keys);
      }
      return *it;
    };
    for (const dupGroup& g : m_dupGroups) {
      for (const dupRecord& d : g.dups) {
        ++i;
        // Both rows get the same key, such as "1k" for the first pair. swapPair and selectPartner
        // find the counterpart by it.
        const QString key = QString::number(i) + QLatin1Char('k');
        ListItem& a = m_lvw1->add(i, key, QString::number(g.original.id));
        fillRow(a, g.original);
        ListItem& b = m_lvw2->add(i, key, QString::number(d.id));
        fillRow(b, d);
        // Exists in the second list alone. It keeps the original number of the pair visible after
        // other pairs are removed.
        b.setSubItem(8, QString::number(i));
        for (auto [row, gs] : {std::pair{&a, &g.original.gs}, std::pair{&b, &d.gs}}) {
          const auto& [small, large] = iconsOf(*gs);
          row->setSmallIcon(small);
          row->setIcon(large);
        }
        if (i % kFillStep == 0) {
          setProgress(i, total);
          m_run->turn();
        }
      }
    }
    m_lvw1->setEnabled(true);
    m_lvw2->setEnabled(true);
    setStatusText(
        QStringLiteral("Data Prepared: ") + QString::number(i) + QStringLiteral(" Records."), 1);
    return true;
  } catch (const std::exception&) {
    // The lists were disabled for the fill, so this path must enable them too, or they would stay
    // dead after an error.
    m_lvw1->setEnabled(true);
    m_lvw2->setEnabled(true);
    m_run->clearStop();
    setStatusText(QStringLiteral("set_listview: ") + platform::currentFailureDescription(), 1);
    return false;
  }
}

ListItem* Form处理相同内容::currentRow(toolkit::ReportListView& list) const {
  return list.currentItem();
}

store::Library& Form处理相同内容::storeOfRow(const ListItem& row) {
  const qint32 lib = rowNumber(row.tag());
  // Tags count from 1: tag 3 means m_libBooks[2]. An entry left empty by loadRun is refused here,
  // so callers can use the result without a test.
  if (lib < 1 || lib > libCount() || !m_libBooks[lib - 1]) {
    throw platform::Error(QStringLiteral("Library ") + QString::number(lib) +
                          QStringLiteral(" is not open."));
  }
  return *m_libBooks[lib - 1];
}

void Form处理相同内容::selectPartner(toolkit::ReportListView& other, const QString& key) {
  ModPublic::listviewSelectAll(other, false);
  ListItem* partner = other.find(key);
  if (partner == nullptr) throw platform::Error(QStringLiteral("Element not found"), 35601);
  partner->setSelected(true);
  // Makes the partner current without touching the selection just set. showRowBook reads the
  // current row of each list, so a double click can show both documents of the pair.
  other.setCurrentItem(partner, QItemSelectionModel::NoUpdate);
  other.scrollToItem(partner);
}

// Shows where both documents of a pair belong and marks the partner. Side 1 is the list of
// originals, side 2 that of duplicates, and each writes to the panel of its own number.
void Form处理相同内容::clickRow(int side) {
  toolkit::ReportListView& list = side == 1 ? *m_lvw1 : *m_lvw2;
  toolkit::ReportListView& other = side == 1 ? *m_lvw2 : *m_lvw1;
  ListItem* row = currentRow(list);
  if (row == nullptr) {
    if (side == 2) return;
    throw platform::Error(QStringLiteral("Object variable or With block variable not set"), 91);
  }
  setStatusText(storeOfRow(*row).lxnameByid(rowNumber(row->text())), side);
  selectPartner(other, row->key());
  // Needs no null test: selectPartner has thrown if the key is missing from the other list.
  ListItem* partner = other.find(row->key());
  // 3 - side is the other side: 2 for 1, and 1 for 2.
  setStatusText(storeOfRow(*partner).lxnameByid(rowNumber(partner->text())), 3 - side);
}

void Form处理相同内容::lvw1_Click() {
  if (busy()) return;
  try {
    clickRow(1);
  } catch (const std::exception&) {
    setStatusText(QStringLiteral("lvw1_ItemClick : ") + platform::currentFailureDescription(), 1);
  }
}

void Form处理相同内容::lvw2_Click() {
  if (busy()) return;
  try {
    clickRow(2);
  } catch (const std::exception&) {
    setStatusText(QStringLiteral("lvw2_ItemClick : ") + platform::currentFailureDescription(), 1);
  }
}

void Form处理相同内容::lvw1_DblClick() {
  // The first click of the double click has already run the click handler, which made the partner
  // current in the other list. Both viewers therefore show the same pair.
  if (busy()) return;
  showRowBook(1);
  showRowBook(2);
}

void Form处理相同内容::lvw2_DblClick() {
  if (busy()) return;
  showRowBook(2);
  showRowBook(1);
}

// Reacts to the release because the list has moved its current row on the press, so the click
// handlers see the new row.
void Form处理相同内容::lvwKeyUp(int side, int key, Qt::KeyboardModifiers modifiers) {
  if (busy()) return;
  toolkit::ReportListView& list = side == 1 ? *m_lvw1 : *m_lvw2;
  if (key == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
    ModPublic::listviewSelectAll(list, true);
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    side == 1 ? lvw1_Click() : lvw2_Click();
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The click step comes first: it makes the partner current, which the double-click step needs
    // for the second viewer.
    side == 1 ? lvw1_Click() : lvw2_Click();
    side == 1 ? lvw1_DblClick() : lvw2_DblClick();
  }
}

bool Form处理相同内容::eventFilter(QObject* watched, QEvent* e) {
  if (popUpMenuAt(watched, e)) return true;
  if (e->type() == QEvent::KeyRelease && (watched == m_lvw1 || watched == m_lvw2)) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // A held key sends repeated releases. Skipping them means that running through the list with
    // an arrow key causes one lookup, at the final release.
    if (!key->isAutoRepeat()) lvwKeyUp(watched == m_lvw1 ? 1 : 2, key->key(), key->modifiers());
  }
  return QMainWindow::eventFilter(watched, e);
}

// Loads the current document of one side into its viewer. Errors end here, so when one side fails
// the double-click handlers still go on to the other.
void Form处理相同内容::showRowBook(int side) {
  try {
    CMediaShow* viewer = side == 1 ? m_cmedia1.get() : m_cmedia2.get();
    if (viewer == nullptr) return;
    viewer->stopVoice();
    ListItem* row = currentRow(side == 1 ? *m_lvw1 : *m_lvw2);
    if (row == nullptr) throw platform::Error(QStringLiteral("No current row."), 91);
    store::Library& store = storeOfRow(*row);
    const qint32 id = rowNumber(row->text());
    const QString gs = store.gsByid(id).toLower();
    QByteArray bytes;
    const qint32 n = store.getNR(id, bytes);
    // These kinds are handed over from memory; the rest go through a temporary file that the
    // viewer opens by name.
    if (m_filePath.isTxtLiked(gs) || m_filePath.isJpgLiked(gs)) {
      viewer->showData(bytes, n, gs, QString());
      return;
    }
    const QString f = m_filePath.tmpFileName(gs);
    // The length reported by getNR decides how much is written; a negative one is taken as 0 and
    // gives an empty file.
    if (m_filePath.saveBinFile(f, bytes.left(qMax(n, 0))) != 1) {
      throw platform::Error(m_filePath.lastError());
    }
    // Done before the viewer opens the file, since the temporary copy holds the content of a
    // document from the library.
    platform::locations::makeOwnerOnly(f);
    viewer->showfile(f, gs, QString());
  } catch (const std::exception&) {
    setStatusText(QStringLiteral("shownr : ") + platform::currentFailureDescription(), 1);
  }
}

// ---- Cache file ----

bool Form处理相同内容::saveCacheFile() {
  try {
    const QString f =
        m_filePath.getAfile(m_commonDialog1, QStringLiteral("Please Select File To Save Cache"),
                            false, cacheStart(), kCacheFilter);
    if (f.isEmpty()) return false;
    // The paths go in with the groups because the records hold library numbers only. Without the
    // same path order, loadRun could not match them to stores.
    const QByteArray bytes = encodeDupCache(DupCache{m_resultLibraries, m_dupGroups});
    return m_filePath.saveBinFile(f, bytes) == 1;
  } catch (const std::exception&) {
    return false;
  }
}

void Form处理相同内容::Command9_Click() {
  if (busy()) return;
  Run run(*this);
  setStatusText(QStringLiteral("Saving cache data....."), 1);
  // The flag is reset on success alone. After a failure or a cancelled dialog the form still asks
  // about the cache later.
  if (saveCacheFile()) {
    setStatusText(QStringLiteral("Cache saved."), 1);
    m_cacheDirty = false;
  } else {
    setStatusText(QStringLiteral("Cache saving wrong."), 1);
  }
}

// Returns the number of groups. Cancel, a failed read or decode, a stop and a cache without groups
// all give 0, and loadRun then keeps the stores and groups it has.
qint32 Form处理相同内容::loadCacheFile(DupCache& cache) {
  try {
    const QString f = m_filePath.getAfile(m_commonDialog1,
                                          QStringLiteral("Please Select File To Save Cache Data"),
                                          true, cacheStart(), kCacheFilter);
    if (f.isEmpty()) return 0;
    QFile file;
    QString why;
    if (!platform::openRegularFile(file, f, &why)) throw platform::Error(why);
    cache = decodeDupCache(file.readAll());
    setProgress(1, 2);
    // Handles waiting messages, so a click on Stop can take effect before the library list is
    // replaced.
    m_run->turn();
    if (m_run->stopRequested()) return 0;
    m_list1->clear();
    m_list1->addItems(cache.libraries);
    return static_cast<qint32>(cache.groups.size());
  } catch (const std::exception&) {
    return 0;
  }
}

void Form处理相同内容::Command10_Click() {
  if (busy()) return;
  Run run(*this);
  loadRun();
}

void Form处理相同内容::loadRun() {
  setStatusText(QStringLiteral("Loading Cache Data....."), 1);
  DupCache cache;
  if (loadCacheFile(cache) <= 0) {
    setStatusText(QStringLiteral("Cache loading wrong."), 1);
    return;
  }
  closeSearchLibs();
  clearDupGroups();
  // A library that does not open leaves its entry empty: its rows are shown
  // and whatever goes through it fails.
  for (const QString& path : cache.libraries) {
    try {
      m_libBooks.push_back(openDupLibrary(path));
    } catch (const std::exception&) {
      // The empty entry holds the place. If the second of three libraries fails, rows with tag 3
      // still find their store at m_libBooks[2].
      m_libBooks.push_back(nullptr);
    }
  }
  m_resultLibraries = cache.libraries;
  m_dupGroups = std::move(cache.groups);
  // Runs after the stores, paths and groups are in place. It writes its own text to panel 1, so
  // the message that the cache is loaded must follow it.
  showDupGroups();
  setStatusText(QStringLiteral("Cache data loaded."), 1);
  // The groups have just come from a file, so there is nothing to ask about on closing.
  m_cacheDirty = false;
  buildLibDeleteMenu();
}

}  // namespace tools
