/*
 * Runs a window that shows two libraries side by side as class trees: side 1 is a store lent by
 * the caller, side 2 one the window makes for itself while it is loaded. A side number, 1 or 2,
 * ties together a tree, a combo box, a store and a status panel, and small lookup methods
 * translate between them. A library picked by button or combo goes through openLibraryInSide,
 * which closes the old one, opens the new one, has its password checked and fills the tree. Store
 * events come back tagged with their side and lead to showNodeInfo, which opens classes and writes
 * the status text. A store has to be lent with setCtreebook before the window loads, and unload
 * gives the lender its handle back.
 */
#include "tools/form_copy_each_other.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "store/tree_control_fill.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/tree_view.h"

namespace tools {
namespace {

using platform::ui::TreeNode;

const QString kPositionSection = QStringLiteral("CopyEachOtherWinPos");
const QString kHistory1 = QStringLiteral("PasteEachOtherHisLibList1");
const QString kHistory2 = QStringLiteral("PasteEachOtherHisLibList2");
// A twip is 1/1440 inch, so 3000 twips are 200 pixels at 96 dpi.
constexpr int kMinSizeTwips = 3000;
// Index into ModPublic::backPicTargets; the end of loadSteps reads that entry to choose between a
// picture and a plain colour for the menu.
constexpr int kMenuTarget = 9;

// showNodeInfo opens nodes with these tags as classes. A node tagged "nr" gets a path and size
// line instead, and any other tag leaves the panel blank.
bool isClassTag(const QString& tag) {
  return tag == u"lx" || tag == u"zlx";
}

// Side 2's tree and the layout's measures take the settings' look too.
void setUpTree(toolkit::TreeView& tree) {
  tree.setLineStyle(1);
  tree.setIndentation(10);
  // Only one of the two trees can have the focus; the other still shows which node is selected.
  tree.setHideSelection(false);
  tree.setLabelEdit(platform::ui::LabelEdit::Manual);
  // The same two display switches as the main window's library tree.
  tree.setToolTips(true);
  tree.setHotTracking(true);
}

}  // namespace

// Val reads the number at the front of the key and stops at the first character that cannot belong
// to it: "12a" gives 12, and a key without a leading number gives 0.
qint32 Form书库对拷::idOfKey(const QString& key) {
  return static_cast<qint32>(platform::vb::Val(key));
}

// The static is a plain pointer, so static destruction at program exit does not delete the window;
// a QWidget must not be destroyed after the QApplication.
Form书库对拷& Form书库对拷::instance() {
  static Form书库对拷* form = new Form书库对拷;
  return *form;
}

// Builds the interface only. Stores, ini values and the event filter wait for load(), so the
// instance can exist before a library is lent.
Form书库对拷::Form书库对拷() {
  setObjectName(QStringLiteral("Form书库对拷"));
  buildControls();
  buildMenu();
  connectTreeMouse();
}

// Gone while loaded (the program ends): the lender gets its handle back.
Form书库对拷::~Form书库对拷() {
  unload();
}

// The id belongs to the inner area, not to the main window around it. The stores are given this
// value, and storeShowMsg and the splitter's formResize handler compare against it, so all of them
// have to keep using this method.
qint32 Form书库对拷::hwnd() const {
  return platform::ui::windowId(m_inner);
}

void Form书库对拷::buildControls() {
  using toolkit::form::addControl;
  setWindowTitle(QStringLiteral("Copy Each Other"));
  setFont(toolkit::form::font(QStringLiteral("Times New Roman"), 10.5));
  m_inner = new QWidget(this);
  m_inner->setObjectName(QStringLiteral("inner"));
  setCentralWidget(m_inner);
  QWidget& in = *m_inner;

  // The positions given here are starting values. layoutWindow later moves the second label, combo
  // and button along with the second tree, and takes the top of both trees from the lower edge of
  // Combo1.
  m_label1 = addControl<QLabel>(in, QStringLiteral("Label1"), 120, 120, 600, 255);
  m_label1->setText(QStringLiteral("Lib1:"));
  m_combo1 = addControl<QComboBox>(in, QStringLiteral("Combo1"), 780, 90, 3375, 360);
  m_command1 = addControl<QPushButton>(in, QStringLiteral("Command1"), 4230, 90, 615, 330);
  m_command1->setText(QStringLiteral("Open"));
  m_label2 = addControl<QLabel>(in, QStringLiteral("Label2"), 5400, 120, 600, 255);
  m_label2->setText(QStringLiteral("Lib2:"));
  m_combo2 = addControl<QComboBox>(in, QStringLiteral("Combo2"), 6240, 120, 3375, 360);
  m_command2 = addControl<QPushButton>(in, QStringLiteral("Command2"), 9720, 120, 615, 330);
  m_command2->setText(QStringLiteral("Open"));
  for (QComboBox* combo : {m_combo1, m_combo2}) combo->setEditable(true);
  m_tvw1 = addControl<toolkit::TreeView>(in, QStringLiteral("tvw1"), 0, 540, 5175, 5055);
  m_tvw2 = addControl<toolkit::TreeView>(in, QStringLiteral("tvw2"), 6630, 630, 4215, 5055);
  for (toolkit::TreeView* tree : {m_tvw1, m_tvw2}) tree->setHeaderHidden(true);
  m_frame2 = addControl<QFrame>(in, QStringLiteral("Frame2"), 5175, 540, 435, 4065);
  // This is the bar between the trees that loadSteps hands to the splitter. Without a frame and
  // without its own background fill it would paint nothing.
  m_frame2->setFrameShape(QFrame::NoFrame);
  m_frame2->setAutoFillBackground(true);
  m_frame2->setBackgroundRole(QPalette::Window);

  // A child of the inner area, not installed with setStatusBar, so QMainWindow does not place it;
  // layoutWindow has to.
  m_statusBar1 = new QStatusBar(&in);
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  for (int p = 0; p < 3; ++p) {
    m_panels[p] = new QLabel(m_statusBar1);
    m_panels[p]->setObjectName(QStringLiteral("Panel") + QString::number(p + 1));
    m_statusBar1->addWidget(m_panels[p]);
  }
  m_progress = new QProgressBar(m_statusBar1);
  m_progress->setObjectName(QStringLiteral("ProgressBar1"));
  m_progress->setMaximumWidth(160);
  m_statusBar1->addPermanentWidget(m_progress);
  m_stop = new QPushButton(QStringLiteral("Stop"), m_statusBar1);
  m_stop->setObjectName(QStringLiteral("CommandStop"));
  m_statusBar1->addPermanentWidget(m_stop);
  m_progress->hide();
  m_stop->hide();
  // Panels are numbered from 1 and the array from 0, so panel 1 writes m_panels[0]. The index is
  // not checked here: callers have to pass 1 to 3.
  m_runControls = std::make_unique<toolkit::CommandRunControls>(
      [this](int panel, const QString& text) {
        m_panels[panel - 1]->setText(text);
        m_panels[panel - 1]->setAccessibleName(text);
      },
      m_progress, m_stop);
  m_run = std::make_unique<toolkit::CommandRun>(*m_runControls);
  m_runControls->connectStop(*m_run, this);
  // At 96 dpi, with 15 twips to a pixel, this is 903 by 580 pixels.
  resize(platform::ui::twipsToPixels(QSize(13545, 8700)));

  // The buttons and combos start their work through runCommand, so that closeEvent can tell a
  // command is running and put off the unloading.
  QObject::connect(m_command1, &QPushButton::clicked, this,
                   [this] { runCommand([this] { chooseLibraryForSide(1); }); });
  QObject::connect(m_command2, &QPushButton::clicked, this,
                   [this] { runCommand([this] { chooseLibraryForSide(2); }); });
  // activated comes from the user's choice, even of the same entry again, and not from changes
  // made in code. Filling the history therefore opens no library.
  QObject::connect(m_combo1, &QComboBox::activated, this,
                   [this] { runCommand([this] { Combo1_Click(); }); });
  QObject::connect(m_combo2, &QComboBox::activated, this,
                   [this] { runCommand([this] { Combo2_Click(); }); });
}

// ---- Properties ----

void Form书库对拷::setCtreebook(store::Library& store) {
  // Given again while loaded, the store already carries this window's
  // handle: the lender's stays the one handed back. Another store lent
  // while loaded: the one before gets its own handle back first.
  if (m_loaded && m_cbook1 == &store && store.ihwnd() == hwnd()) {
    return;
  }
  if (m_loaded && m_cbook1 != nullptr && m_savedIhwnd != 0) m_cbook1->setIhwnd(m_savedIhwnd);
  // Read before setIhwnd below replaces it; otherwise unload would hand this window's own handle
  // back to the lender.
  m_savedIhwnd = store.ihwnd();
  m_cbook1 = &store;
  // Before loading it is enough to keep the pointer and the handle; loadSteps subscribes and puts
  // this window's handle in.
  if (m_loaded) {
    subscribeSide1();
    store.setIhwnd(hwnd());
  }
}

void Form书库对拷::setSelectedID(qint32 id) {
  if (id <= 0) return;
  // Loads at once, even while the window is hidden, so the store has to be lent before this call.
  load();
  m_selectedID = id;
  try {
    if (m_cbook1 == nullptr) return;
    toolkit::QtComboBox box(*m_combo1);
    clsFilePath().comboAddItem(box, m_cbook1->myDBName(), 20);
    // Before the showing's first activation the walk is left to it, so
    // that a password on the way is asked once.
    if (m_wentToSelected && m_tvw1->count() > 0) goToSelected();
  } catch (const std::exception&) {
  }
}

// ---- Loading, activation and unloading ----

void Form书库对拷::showEvent(QShowEvent* e) {
  load();
  QMainWindow::showEvent(e);
  // Reset before the queued call below, which tests it; each show event thus allows one new walk
  // to the selected id.
  m_wentToSelected = false;
  // The showing's first activation comes once the window is up.
  QMetaObject::invokeMethod(
      this, [this] { activated(); }, Qt::QueuedConnection);
}

bool Form书库对拷::event(QEvent* e) {
  // This event and the queued call from showEvent both lead to activated(), which lets only the
  // first one through.
  if (e->type() == QEvent::WindowActivate) activated();
  return QMainWindow::event(e);
}

void Form书库对拷::load() {
  if (m_loaded) return;
  // Set before the steps, so that a nested call returns at once, and so that unload() still undoes
  // the finished steps when a later one throws.
  m_loaded = true;
  try {
    loadSteps();
  } catch (const std::exception&) {
    showStatus(QStringLiteral("load: ") + platform::currentFailureDescription(), 1);
  }
}

void Form书库对拷::loadSteps() {
  const toolkit::MainWindow* main = toolkit::mainForm();
  if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  ModPublic::setStatusBarLook(*m_statusBar1);
  // Installed on the application, the filter sees the events of every object in the program;
  // eventFilter has to narrow them down, and unload removes it.
  qApp->installEventFilter(this);
  setWindowTitle(QStringLiteral("VORN") + QStringLiteral("--Copy Each Other"));
  if (cini) {
    cini->setSection(kPositionSection);
    cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
    toolkit::QtComboBox box1(*m_combo1);
    toolkit::QtComboBox box2(*m_combo2);
    clsFilePath().comboLoadFromIni(box1, *cini, kHistory1);
    clsFilePath().comboLoadFromIni(box2, *cini, kHistory2);
  }
  setUpTree(*m_tvw1);
  // The steps below need side 1's store. load() catches the throw and writes its text to panel 1;
  // side 2 then stays without a store.
  if (m_cbook1 == nullptr) throw platform::Error(QStringLiteral("No library to show."));
  subscribeSide1();
  m_tvw1->setImageList(m_cbook1->getImgList(m_cbook1->imgSmallSize()));

  m_cbook2 = store::makeLibrary();
  m_side2Events = subscribe(*m_cbook2, 2);
  // Side 2 takes its icon lists from side 1, so both trees show the same icons.
  m_cbook2->addImgList(16, m_cbook1->getImgList(16), m_cbook1->imgPath16(), m_cbook1->iconType16());
  m_cbook2->addImgList(32, m_cbook1->getImgList(32), m_cbook1->imgPath32(), m_cbook1->iconType32());
  m_cbook2->setUseImgSize(16);
  setUpTree(*m_tvw2);
  m_tvw2->setImageList(m_cbook2->getImgList(m_cbook1->imgSmallSize()));

  m_cVSplitter = std::make_unique<toolkit::cVSplitter>();
  m_splitterEvent = m_cVSplitter->formResize.subscribe([this](std::int32_t& id) {
    if (id == hwnd()) layoutWindow();
  });
  // The inner area is laid out at the first showing; the splitter keeps the
  // share of its first layout, so it is measured from the window now.
  m_inner->resize(width(), height() - menuBar()->sizeHint().height());
  // The bar is centred before SetControls measures the layout: with an inner width of 900 and a
  // bar 29 wide it goes to qRound(435.5) = 436.
  m_frame2->move(qRound((m_inner->width() - m_frame2->width()) * 0.5), m_frame2->y());
  if (m_cVSplitter->SetControls(*m_inner, m_tvw1, m_tvw2, *m_frame2)) {
    m_cVSplitter->setTop(m_label1->y() + m_label1->height());
    // The size hint is used because layoutWindow may not have given the status bar its real height
    // yet.
    m_cVSplitter->setHeightOffset(m_statusBar1->sizeHint().height());
    m_cVSplitter->setLeft(qRound((m_inner->width() - m_cVSplitter->Width()) * 0.5));
    m_cVSplitter->setTrackSplit(true);
  }

  ModPublic::setTvwBackColor(*m_tvw1, Modini::libraryBackColor);
  ModPublic::setTvwBackColor(*m_tvw2, Modini::libraryBackColor);
  store::putTopNodes(*m_cbook1, *m_tvw1, m_cbook1->topNodes(0), 0, Modini::libraryBackColor);
  // An empty library has no first node, and panel 1 is then left as it is.
  if (const TreeNode* first = m_tvw1->topNode(0)) {
    showStatus(ModPublic::expandSelectedID(*m_cbook1, *m_tvw1, first->key(), true), 1);
  }
  // Combo2 may hold a path from the saved history, which is opened here. Side 2's store, events
  // and tree have to be ready by now.
  Combo2_Click();
  // Until here side 1's store still carried the lender's handle, and storeShowMsg passes over
  // messages that bear another window's id.
  m_cbook1->setIhwnd(hwnd());
  m_cbook2->setIhwnd(hwnd());

  const ModPublic::backPicTarget& menu = ModPublic::backPicTargets[kMenuTarget];
  if (menu.use != 0) {
    // The last argument tells how the one before it is meant: false with a picture id, true with a
    // colour.
    Moddrawback::setMenuBackColor(*this, menu.pictureID, false);
  } else {
    Moddrawback::setMenuBackColor(*this, Modini::menuBackColor, true);
  }
}

void Form书库对拷::subscribeSide1() {
  // Replacing the vector lets the former subscriptions go, so a store lent again does not deliver
  // its events twice.
  m_side1Events = subscribe(*m_cbook1, 1);
}

// The handlers live as long as the returned subscriptions, so the caller has to keep the vector.
// Each handler carries its side number, because the events themselves do not name one.
std::vector<platform::Subscription> Form书库对拷::subscribe(store::Library& store, int side) {
  std::vector<platform::Subscription> events;
  events.push_back(
      store.showMsg.subscribe([this, side](qint32 id, const QString& sMsg, bool& handled) {
        storeShowMsg(side, id, sMsg, handled);
      }));
  events.push_back(
      store.changeSelectID.subscribe([this, side](QObject* tvw, const QString& key, bool& handled) {
        storeChangeSelectID(side, tvw, key, handled);
      }));
  events.push_back(
      store.updateParent.subscribe([this, side](qint32 pid) { storeUpdateParent(side, pid); }));
  return events;
}

// Once per showing: the walk to the selected id opens every class on the
// way; a class password refused on the way ends it there (it would be asked
// again at every activation, and the password window's closing activates
// the window again).
void Form书库对拷::activated() {
  if (m_wentToSelected || !isVisible()) return;
  // Set before the walk rather than after it, so that an activation during the walk stops at the
  // test above.
  m_wentToSelected = true;
  if (m_selectedID != 0) goToSelected();
}

// While the store walks down to the id it raises changeSelectID; storeChangeSelectID then selects
// that class and has showNodeInfo load its children, so the next level can be found. m_going marks
// a refused password as part of the walk and has to be cleared on both ways out. After a refusal
// the selection stays where the walk stopped, and an id without a node selects nothing.
void Form书库对拷::goToSelected() {
  try {
    if (m_cbook1 == nullptr) return;
    m_going = true;
    m_refusedOnTheWay = false;
    m_cbook1->gotoSelectedID(m_tvw1, m_selectedID);
    m_going = false;
    if (m_refusedOnTheWay) return;
    if (TreeNode* node = m_tvw1->find(store::Library::nodeKey(m_selectedID))) {
      node->ensureVisible();
      m_tvw1->setSelectedNode(node);
    }
  } catch (const std::exception&) {
    m_going = false;
  }
}

// While a command runs, deferClose takes the callback and answers true; the window is only hidden
// and stays loaded. The zero timer moves the second close() into the event loop, after the
// command's calls have returned, because unload() destroys the store that side 2 works with.
void Form书库对拷::closeEvent(QCloseEvent* e) {
  // The running command ends first; the window goes when it has.
  if (m_run->deferClose([this] { QTimer::singleShot(0, this, [this] { close(); }); })) {
    hide();
    e->ignore();
    return;
  }
  unload();
  QMainWindow::closeEvent(e);
}

// Each step goes on when an earlier one failed.
void Form书库对拷::unload() {
  // Makes a second call harmless, as when the destructor follows a close.
  if (!m_loaded) return;
  m_loaded = false;
  m_wentToSelected = false;
  qApp->removeEventFilter(this);
  try {
    if (cini) {
      cini->setSection(kPositionSection);
      cini->SaveFormPosition(this);
    }
  } catch (const std::exception&) {
  }
  try {
    if (cini) {
      toolkit::QtComboBox box1(*m_combo1);
      toolkit::QtComboBox box2(*m_combo2);
      clsFilePath().comboSaveToIni(box1, *cini, kHistory1);
      clsFilePath().comboSaveToIni(box2, *cini, kHistory2);
    }
  } catch (const std::exception&) {
  }
  // The subscriptions go first, so that closing the store can no longer call into a window being
  // taken down.
  m_side2Events.clear();
  if (m_cbook2) m_cbook2->closeDB();
  m_cbook2.reset();
  m_splitterEvent = {};
  m_cVSplitter.reset();
  m_tvw2->clear();
  m_side1Events.clear();
  // Side 1's store is not closed, since it belongs to the lender. The pointer is kept too, so a
  // new showing without setCtreebook uses the same store, which must then still exist.
  if (m_cbook1 != nullptr && m_savedIhwnd != 0) m_cbook1->setIhwnd(m_savedIhwnd);
}

// The key preview: the window sees its controls' keys before they do, so
// that the splitter hears Esc while its bar is dragged.
bool Form书库对拷::eventFilter(QObject* watched, QEvent* e) {
  // Only the controls' own keys: the copy goes up from the inner area to
  // the window, which must not send it again.
  if (e->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      !m_inner->isAncestorOf(static_cast<QWidget*>(watched))) {
    // isAncestorOf is false for the widget itself, so the copy sent to m_inner passes through here
    // without being copied again.
    return false;
  }
  const auto& key = *static_cast<QKeyEvent*>(e);
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text());
  QCoreApplication::sendEvent(m_inner, &copy);
  // False lets the original key go on to its control; the inner area only gets a copy.
  return false;
}

// ---- The sides ----

void Form书库对拷::showStatus(const QString& text, int panel) {
  // Several catch blocks report through this method, so it must not throw itself.
  try {
    m_run->showText(text, panel);
  } catch (const std::exception&) {
  }
}

QString Form书库对拷::panelText(int panel) const {
  if (panel < 1 || panel > 3) return {};
  return m_run->panelText(panel);
}

// 0 stands for neither side. The lookups below turn it into nullptr, which their callers have to
// expect.
int Form书库对拷::sideOfTree(const toolkit::TreeView* tree) const {
  if (tree == nullptr) return 0;
  if (tree == m_tvw1) return 1;
  return tree == m_tvw2 ? 2 : 0;
}

toolkit::TreeView* Form书库对拷::otherTree(const toolkit::TreeView* tree) const {
  switch (sideOfTree(tree)) {
    case 1:
      return m_tvw2;
    case 2:
      return m_tvw1;
    default:
      return nullptr;
  }
}

// Side 1 is null until a store is lent, and side 2 is null whenever the window is not loaded.
store::Library* Form书库对拷::storeOfTree(const toolkit::TreeView* tree) const {
  switch (sideOfTree(tree)) {
    case 1:
      return m_cbook1;
    case 2:
      return m_cbook2.get();
    default:
      return nullptr;
  }
}

QComboBox* Form书库对拷::comboOfTree(const toolkit::TreeView* tree) const {
  switch (sideOfTree(tree)) {
    case 1:
      return m_combo1;
    case 2:
      return m_combo2;
    default:
      return nullptr;
  }
}

toolkit::TreeView* Form书库对拷::treeOfSide(int side) const {
  return side == 1 ? m_tvw1 : side == 2 ? m_tvw2 : nullptr;
}

// True only when the library is open and its password was accepted. The file test comes before
// closeDB, so a file that is no library leaves the side as it was; after that the old library is
// gone, and a failed opening or a wrong password empties the tree.
bool Form书库对拷::openLibraryInSide(const QString& path, int side) {
  toolkit::TreeView* tree = treeOfSide(side);
  store::Library* store = storeOfTree(tree);
  if (store == nullptr) return false;
  if (!clsFilePath().isTreeBookDB(path)) {
    showStatus(QStringLiteral("File ") + path + QStringLiteral("isn't a library! "), side);
    return false;
  }
  const platform::ui::WaitCursorScope wait;
  try {
    store->closeDB();
    store->setMyDBName(path);
    const bool opened = store->Initialize();
    qint32 root = 1;
    // The && keeps a store that did not open from being asked for a password.
    if (opened && ModPublic::checkRSpassword(*store, root, QString())) {
      ModPublic::setTvwBackColor(*tree, Modini::libraryBackColor);
      store::putTopNodes(*store, *tree, store->topNodes(0), 0, Modini::libraryBackColor);
      if (side == 1) side1LibraryChanged();
      if (TreeNode* first = tree->topNode(0)) {
        tree->setSelectedNode(first);
        showNodeInfo(tree, side);
      }
      return true;
    }
    // A file that passed the table test and still does not open: the
    // store says why.
    showStatus(opened ? QStringLiteral("password wrong!") : store->lastError(), side);
    // The message was taken from lastError before this call, so closing cannot change it.
    store->closeDB();
    tree->setVisible(false);
    tree->setEnabled(false);
    tree->clear();
    tree->setEnabled(true);
    tree->setVisible(true);
    // Told after a failure too, since the lent store has by now lost the library the main window
    // was showing.
    if (side == 1) side1LibraryChanged();
    return false;
  } catch (const std::exception&) {
    // The store's own reason is preferred; the exception's text stands in when the store has none.
    const QString why = store->lastError();
    showStatus(why.isEmpty() ? platform::currentFailureDescription() : why, side);
    return false;
  }
}

// The main window shows the store it lent: told when side 1 holds another
// library (or none), it shows the store's state again.
void Form书库对拷::side1LibraryChanged() {
  toolkit::MainWindow* main = toolkit::mainForm();
  if (main != nullptr && main->cbooks() == m_cbook1) main->libraryStoreChanged();
}

void Form书库对拷::chooseLibraryForSide(int side) {
  try {
    const platform::ui::WaitCursorScope wait;
    const QString file =
        clsFilePath().getAfile(m_commonDialog1, QStringLiteral("Please Select Library File"), true,
                               ModPublic::lastPath, ModPublic::libFileFilter);
    // An empty name means that no file was chosen, and the side stays as it was.
    if (file.isEmpty()) return;
    // Tested before the history is touched, so only libraries enter the combo this way.
    // openLibraryInSide tests again because the combos also call it directly.
    if (!clsFilePath().isTreeBookDB(file)) {
      showStatus(file + QStringLiteral("It isn't a library."), side);
      return;
    }
    toolkit::QtComboBox box(*comboOfTree(treeOfSide(side)));
    clsFilePath().comboAddItem(box, file, 20, 0);
    // Needed as a separate call, since adding the entry in code does not emit the combo's
    // activated signal.
    openLibraryInSide(file, side);
  } catch (const std::exception&) {
    showStatus(platform::currentFailureDescription(), side);
  }
}

void Form书库对拷::Combo1_Click() {
  openLibraryInSide(m_combo1->currentText(), 1);
}

// A file that no longer passes the table test is left silently.
void Form书库对拷::Combo2_Click() {
  // loadSteps calls this as well, with whatever the saved history left in the combo. Combo1_Click
  // has no such test and lets openLibraryInSide report the file.
  const QString file = m_combo2->currentText();
  if (clsFilePath().isTreeBookDB(file)) openLibraryInSide(file, 2);
}

// Works on the tree's selected node, so callers select first. False means no store, a tree of the
// other side, no selection, a refused password or an error.
bool Form书库对拷::showNodeInfo(toolkit::TreeView* tree, int side) {
  store::Library* store = storeOfTree(tree);
  if (store == nullptr || sideOfTree(tree) != side) return false;
  try {
    showStatus(QString(), side);
    TreeNode* node = tree->selectedNode();
    if (node == nullptr) return false;
    const platform::ui::WaitCursorScope wait;
    qint32 id = idOfKey(node->key());
    const QString tag = node->tag();
    qint32 size = store->sizeByid(id);
    // A size of 0 is taken as not yet known: it is worked out and cached. An item that really
    // measures 0 is worked out at every visit.
    if (size == 0) {
      size = store->sizePid(id, true);
      store->cacheSize(id, size);
    }
    QString text;
    if (isClassTag(tag)) {
      // Only a class with no nodes below it yet is checked for a password and filled. One already
      // filled is not asked about again, and its panel stays blank; one that is truly empty is
      // asked about at each visit.
      if (node->children() == 0 && id > 0) {
        const QString title = QStringLiteral("Please Input Password For Book Class <") +
                              node->text() + QStringLiteral("> ");
        if (!ModPublic::checkRSpassword(*store, id, title)) {
          if (m_going) m_refusedOnTheWay = true;
          showStatus(QStringLiteral("Password wrong!"), side);
          return false;
        }
        const bool added = store::putChildNodes(
            *store, *tree, store->childNodes({store::idOfNodeKey(node->key())}, true),
            Modini::libraryBackColor);
        node->setExpanded(true);
        if (added) {
          // With the path "A/B" and three children the text begins "A/B/3 items(", followed by the
          // size.
          text = store->getPPathName(id, true) + QStringLiteral("/") +
                 QString::number(node->children()) + QStringLiteral(" items(") +
                 clsFilePath().lenKstr(size, false) + QStringLiteral(")");
        }
      }
    } else if (tag == u"nr") {
      text = store->getPPathName(id, true) + QStringLiteral("(") + store->gsByid(id) +
             QStringLiteral("/") + clsFilePath().lenKstr(store->sizeByid(id), false) +
             QStringLiteral(")");
    }
    if (!text.isEmpty()) showStatus(text, side);
    return true;
  } catch (const std::exception&) {
    showStatus(QStringLiteral("tvwClick: ") + platform::currentFailureDescription(), 1);
    return false;
  }
}

// Refills one class without touching the selection or the status text, unlike storeUpdateParent.
// An id with no node in the tree is ignored.
void Form书库对拷::reloadNode(toolkit::TreeView* tree, qint32 id) {
  try {
    store::Library* store = storeOfTree(tree);
    TreeNode* node = tree != nullptr ? tree->find(store::Library::nodeKey(id)) : nullptr;
    if (store == nullptr || node == nullptr) return;
    // The old children go first, so that none of them is put in a second time under the same key.
    ModPublic::removeSubNodes(*tree, *node);
    store::putChildNodes(*store, *tree, store->childNodes({store::idOfNodeKey(node->key())}, true),
                         Modini::libraryBackColor);
    node->setExpanded(true);
  } catch (const std::exception&) {
  }
}

// ---- Store events ----

void Form书库对拷::storeShowMsg(int side, qint32 id, const QString& sMsg, bool& handled) {
  // Both stores carry the same handle, so the id only tells that the message is for this window;
  // the panel comes from the side bound in subscribe(). Other messages stay unhandled for their
  // own window.
  if (id != hwnd()) return;
  showStatus(sMsg, side);
  handled = true;
}

void Form书库对拷::storeChangeSelectID(int side, QObject* tvw, const QString& key, bool& handled) {
  try {
    toolkit::TreeView* tree = treeOfSide(side);
    // Side 1's store is shared with its lender, so events about a tree in another window arrive
    // here too and are left unhandled.
    if (tvw != tree) return;
    // A password refused on the way leaves the classes below it closed.
    if (m_going && m_refusedOnTheWay) {
      handled = true;
      return;
    }
    TreeNode* node = tree->find(key);
    if (node == nullptr) return;
    tree->setSelectedNode(node);
    showNodeInfo(tree, side);
    handled = true;
  } catch (const std::exception&) {
  }
}

// Whichever window caused it: an import into side 1's store made by the
// main window shows here too.
void Form书库对拷::storeUpdateParent(int side, qint32 pid) {
  try {
    toolkit::TreeView* tree = treeOfSide(side);
    store::Library* store = storeOfTree(tree);
    TreeNode* node = tree->find(store::Library::nodeKey(pid));
    if (node == nullptr || store == nullptr) return;
    ModPublic::removeSubNodes(*tree, *node);
    store::putChildNodes(*store, *tree, store->childNodes({store::idOfNodeKey(node->key())}, true),
                         Modini::libraryBackColor);
    tree->setSelectedNode(node);
    // With the children back in place this does not ask for the password. A class left without
    // children goes through the whole opening again.
    showNodeInfo(tree, side);
  } catch (const std::exception&) {
  }
}

// ---- Layout ----

void Form书库对拷::layoutWindow() {
  try {
    // A minimized window has no useful size to lay out.
    if (isMinimized()) return;
    const int innerWidth = m_inner->width();
    const int innerHeight = m_inner->height();
    const int statusHeight = m_statusBar1->sizeHint().height();
    m_statusBar1->setGeometry(0, innerHeight - statusHeight, innerWidth, statusHeight);
    const int top = m_combo1->y() + m_combo1->height() + 2;
    // With an inner height of 600, Combo1 ending at 30 and a status bar of 22, top is 32 and the
    // trees get 600 - 32 - 22 - 2 = 544. qMax keeps a very low window from giving a negative
    // height.
    const int height = qMax(0, innerHeight - top - statusHeight - 2);
    // The first tree's width and the second tree's x are taken as they stand, since they carry the
    // split; only the top, the heights and the second tree's width are worked out here.
    m_tvw1->setGeometry(2, top, m_tvw1->width(), height);
    m_tvw2->setGeometry(m_tvw2->x(), top, qMax(0, innerWidth - m_tvw2->x() - 4), height);
    // The order matters: each of these three controls is placed from the one moved just before it.
    m_label2->move(m_tvw2->x(), m_label2->y());
    m_combo2->move(m_label2->x() + m_label2->width() + 1, m_combo2->y());
    m_command2->move(m_combo2->x() + m_combo2->width(), m_command2->y());
    // An inner width of 1100 gives 500, 500 and 100. Integer division rounds down, so the three
    // together never exceed the width.
    m_panels[0]->setFixedWidth(innerWidth * 5 / 11);
    m_panels[1]->setFixedWidth(innerWidth * 5 / 11);
    m_panels[2]->setFixedWidth(innerWidth / 11);
    ModPublic::setFormWallPaper(*m_inner, 0);
  } catch (const std::exception&) {
  }
}

// ---- Commands ----

bool Form书库对拷::busy() const {
  return m_run->busy();
}

// The commands end without a message on an error they do not name.
bool Form书库对拷::runCommand(const std::function<void()>& command) {
  // closeEvent asks this same CommandRun, which is how closing comes to wait for a command started
  // here.
  return m_run->run(command);
}

}  // namespace tools
