/*
 * A dialog that shows a store's classes as a tree, lists the rows of the clicked class beside it
 * and remembers the last id picked. The caller hands over a store with setCtreebook, may name a
 * starting row with setSelectedID, shows the window and reads the title from BTselected, also
 * after closing. load() fills the top of the tree and unload() gives the store back; tvwClick does
 * the opening of a class for clicks in the tree, clicks in the list and events of the store.
 * m_idSelected is the pick they share, while m_going and m_refusedOnTheWay link a walk to the
 * starting row with the password checks in tvwClick.
 */
#include "tools/form_book_list.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "store/list_control_fill.h"
#include "store/password_prompts.h"
#include "store/tree_control_fill.h"
#include "toolkit/book_list_columns.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace tools {
namespace {

const QString kPositionSection = QStringLiteral("LibListViewPos");
// Passed to LoadFormPosition for both width and height; at 96 dpi 3000 twips are 200 pixels.
constexpr int kMinSizeTwips = 3000;
constexpr double kTreeShare = 0.2;
// Entry of the background-picture targets for this list.
constexpr int kDocListViewTarget = 4;
// The list measures its wallpaper in twips, the unit of its frame.
constexpr std::int32_t kScaleTwips = 1;

// The id at the start of a node or row key ("12id" gives 12).
qint32 idOfKey(const QString& key) {
  qsizetype digits = 0;
  while (digits < key.size() && key.at(digits).isDigit()) ++digits;
  // A key without leading digits gives 0, and so does a number too large for an int, because toInt
  // returns 0 on failure. Callers treat 0 as no valid id.
  return key.left(digits).toInt();
}

bool isClassTag(const QString& tag) {
  return tag == u"lx" || tag == u"zlx";
}

const ModPublic::backPicTarget& docListView() {
  return ModPublic::backPicTargets[kDocListViewTarget];
}

}  // namespace

// Created at the first call and not deleted, so the pick and the title kept at closing last from
// one showing to the next.
Form书库列表& Form书库列表::instance() {
  static Form书库列表* form = new Form书库列表;
  return *form;
}

Form书库列表::Form书库列表() {
  setObjectName(QStringLiteral("Form书库列表"));
  buildControls();
}

Form书库列表::~Form书库列表() = default;

// Runs once, from the constructor, and needs no store; what depends on the store waits for load().
// There is no layout: the splitter and m_cVSplitter_formResize place the controls.
void Form书库列表::buildControls() {
  setWindowTitle(QStringLiteral("VORN -- Books List And Select"));
  setFont(toolkit::form::font(QStringLiteral("Times New Roman"), 11.25));
  setSizeGripEnabled(true);
  resize(platform::ui::twipsToPixels(QSize(13545, 8700)));

  m_tvw1 = new toolkit::TreeView(this);
  m_tvw1->setObjectName(QStringLiteral("tvw1"));
  m_tvw1->setHeaderHidden(true);
  m_frame2 = new QFrame(this);
  m_frame2->setObjectName(QStringLiteral("Frame2"));
  m_frame2->setFrameShape(QFrame::NoFrame);
  m_frame2->resize(platform::ui::twipsToPixels(315), m_frame2->height());
  m_frame1 = new QGroupBox(QStringLiteral("Books"), this);
  m_frame1->setObjectName(QStringLiteral("Frame1"));
  m_listView1 = new toolkit::ReportListView(m_frame1);
  m_listView1->setObjectName(QStringLiteral("ListView1"));
  toolkit::addBookListColumns(*m_listView1);
  m_statusBar1 = new QStatusBar(this);
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  m_panel1 = new QLabel(m_statusBar1);
  m_panel2 = new QLabel(m_statusBar1);
  m_statusBar1->addWidget(m_panel1);
  m_statusBar1->addWidget(m_panel2);

  QObject::connect(m_tvw1, &QAbstractItemView::clicked, this, [this] { tvwClick(); });
  QObject::connect(m_listView1, &QAbstractItemView::clicked, this,
                   [this](const QModelIndex& row) { listClicked(m_listView1->listItem(row)); });
  QObject::connect(
      m_listView1, &QAbstractItemView::doubleClicked, this,
      [this](const QModelIndex& row) { listDoubleClicked(m_listView1->listItem(row)); });
  // Qt emits sectionClicked only for clickable sections, so sorting by a header click depends on
  // this.
  m_listView1->header()->setSectionsClickable(true);
  QObject::connect(m_listView1->header(), &QHeaderView::sectionClicked, this,
                   [this](int column) { columnClicked(column); });
}

// With a store attached the title is looked up fresh. After unload() the kept title answers, but
// just for the id it was kept for; a pick changed since then gives an empty string.
QString Form书库列表::BTselected() const {
  try {
    if (m_cbooks == nullptr) return m_idSelected == m_titledId ? m_titleAtClose : QString();
    if (m_idSelected == 0) return {};
    return m_cbooks->BTByID(m_idSelected);
  } catch (const std::exception&) {
    return {};
  }
}

// Call setCtreebook first: load() marks the window loaded even without a store, and the tree then
// stays empty until the window has been closed and loaded again. An id of 0 or less leaves the
// earlier pick in place.
void Form书库列表::setSelectedID(qint32 id) {
  if (id <= 0) return;
  m_preselected = id;
  m_idSelected = id;
  load();
  // Before the showing's first activation the way is left to it, so that a
  // password on the way is asked once.
  if (m_wentToPreselected && m_tvw1->count() > 0) goToPreselected();
}

void Form书库列表::setCtreebook(store::Library& store) {
  m_cbooks = &store;
  // Remembered before load() puts this window's id into the store, so that unload() can put the
  // old one back.
  m_savedOwner = store.ihwnd();
  m_storeEvents.clear();
  m_storeEvents.push_back(
      store.showMsg.subscribe([this](qint32 hwnd, const QString& sMsg, bool& handled) {
        cbooks_showMsg(hwnd, sMsg, handled);
      }));
  m_storeEvents.push_back(
      store.changeSelectID.subscribe([this](QObject* tvw, const QString& key, bool& handled) {
        cbooks_changeSelectID(tvw, key, handled);
      }));
  m_storeEvents.push_back(
      store.updateParent.subscribe([this](qint32 pid) { cbooks_updateParent(pid); }));
}

// The load steps; a failing step ends them without a message.
void Form书库列表::load() {
  if (m_loaded) return;
  // Set before the work, so a load that fails halfway is not repeated at the next show event and
  // unload() still cleans up after it.
  m_loaded = true;
  m_wentToPreselected = false;
  try {
    const toolkit::MainWindow* main = toolkit::mainForm();
    if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
    if (cini) {
      cini->setSection(kPositionSection);
      cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
    }
    ModPublic::setStatusBarLook(*m_statusBar1);

    // Without a store the window still gets its icon, position and status bar look, but no
    // splitter and no rows.
    if (m_cbooks == nullptr) return;
    m_listView1->setHideSelection(false);
    m_listView1->setLabelEdit(platform::ui::LabelEdit::Manual);
    m_listView1->setMultiSelect(true);
    m_listView1->setIcons(m_cbooks->getImgList(m_cbooks->imgNormalSize()));
    m_listView1->setSmallIcons(m_cbooks->getImgList(m_cbooks->imgSmallSize()));
    m_tvw1->setIndentation(10);
    m_tvw1->setHideSelection(false);
    m_tvw1->setLabelEdit(platform::ui::LabelEdit::Manual);
    m_tvw1->setImageList(m_cbooks->getImgList(m_cbooks->imgSmallSize()));

    m_cVSplitter = std::make_unique<toolkit::cVSplitter>();
    m_splitterEvent = m_cVSplitter->formResize.subscribe(
        [this](std::int32_t& hwnd) { m_cVSplitter_formResize(hwnd); });
    // The bar stands where the split starts before the splitter takes it:
    // the splitter keeps the place of its first layout.
    const int splitLeft = qRound((width() - m_frame2->width()) * kTreeShare);
    // At 96 dpi the built width is 903 pixels and the bar's is 21, so the bar starts at (903 - 21)
    // * 0.2 = 176.4, rounded to 176. A restored window position changes the width and with it this
    // value.
    m_frame2->move(splitLeft, 2);
    if (!m_cVSplitter->SetControls(*this, m_tvw1, m_frame1, *m_frame2)) return;
    m_cVSplitter->setTop(2);
    m_cVSplitter->setHeightOffset(m_statusBar1->sizeHint().height());
    m_cVSplitter->setLeft(qRound((width() - m_cVSplitter->Width()) * kTreeShare));
    m_cVSplitter->setTrackSplit(true);

    ModPublic::setTvwBackColor(*m_tvw1, Modini::libraryBackColor);
    // Just the top level is read here; tvwClick fetches the children of a class when it is first
    // opened.
    store::putTopNodes(*m_cbooks, *m_tvw1, m_cbooks->topNodes(0), 0, Modini::libraryBackColor);
    // cbooks_showMsg accepts texts under this window's id alone, so without this line the store's
    // messages would not reach the status line.
    m_cbooks->setIhwnd(platform::ui::windowId(this));
    toolkit::form::setBackColor(*m_listView1, Modini::fileBackColor);
    QFont listFont = m_listView1->font();
    ModPublic::setFontFromRec(listFont, Modini::bookListFont);
    m_listView1->setFont(listFont);
    toolkit::form::setForeColor(*m_listView1, Modini::bookListFont.color);
  } catch (const std::exception&) {
    // The window opens with what was done.
  }
}

// The m_loaded test makes a second call harmless, which matters because done() calls this without
// checking.
void Form书库列表::unload() {
  if (!m_loaded) return;
  m_loaded = false;
  // The subscription is dropped before the splitter whose event it listens to.
  m_splitterEvent = {};
  m_cVSplitter.reset();
  if (cini) {
    cini->setSection(kPositionSection);
    cini->SaveFormPosition(this);
  }
  if (m_cbooks != nullptr && m_savedOwner != 0) m_cbooks->setIhwnd(m_savedOwner);
  // The store is the caller's and may go once the window is closed: the
  // pick's title is kept for the caller, and the window lets go of it.
  m_titledId = m_idSelected;
  // Must run while m_cbooks is still set: with a null store BTselected would return the old
  // m_titleAtClose instead of looking the title up.
  m_titleAtClose = BTselected();
  m_storeEvents.clear();
  m_cbooks = nullptr;
}

void Form书库列表::showEvent(QShowEvent* event) {
  load();
  QDialog::showEvent(event);
  // The showing's first activation comes once the window is up and its
  // events run.
  if (!m_wentToPreselected) {
    // Queued, so the walk and its password prompts start from the event loop after this handler
    // has returned. Several show events may queue several calls; activated() lets the first one
    // through.
    QMetaObject::invokeMethod(
        this, [this] { activated(); }, Qt::QueuedConnection);
  }
}

// unload() comes first so that the position is saved while the window is still up, and the title
// is ready when the caller's exec() returns.
void Form书库列表::done(int result) {
  unload();
  QDialog::done(result);
}

void Form书库列表::setStatus(const QString& text) {
  m_panel1->setText(text);
  // Painted at once, because the store work that follows in the same handler would hold back an
  // ordinary update.
  m_panel1->repaint();
}

// Opens the selected node: makes it the pick, asks for the password if needed, adds its child
// nodes and lists its rows. Returns false when there is no node or store, when the password is
// refused or when a step throws.
bool Form书库列表::tvwClick() {
  try {
    setStatus(QString());
    platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || m_cbooks == nullptr) return false;
    const platform::ui::WaitCursorScope wait;
    qint32 id = idOfKey(node->key());
    // Set before the password check, so a refused class still becomes the pick.
    m_idSelected = id;
    qint32 size = m_cbooks->sizeByid(id);
    if (size == 0) {
      // A class's size is computed once and kept in the library.
      size = m_cbooks->sizePid(id, true);
      m_cbooks->cacheSize(id, size);
    }
    bool added = false;
    if (isClassTag(node->tag())) {
      // A node that already has children was opened before and is not asked about again. One that
      // stays childless passes through the password check at every click.
      if (node->children() == 0 && id > 0) {
        const QString title = QStringLiteral("Please Enter Password for Class <") + node->text() +
                              QStringLiteral("> ");
        if (!ModPublic::checkRSpassword(*m_cbooks, id, title)) {
          // goToPreselected cannot see this return value, since the call comes through the store's
          // event; the flag carries the refusal to it.
          if (m_going) m_refusedOnTheWay = true;
          setStatus(QStringLiteral("Password Wrong or Cancelled!"));
          return false;
        }
        added = store::putChildNodes(*m_cbooks, *m_tvw1,
                                     m_cbooks->childNodes({store::idOfNodeKey(node->key())}, false),
                                     Modini::libraryBackColor);
        node->setExpanded(true);
      }
      m_listView1->setEnabled(false);
      store::listClassRows(*m_cbooks, *m_listView1, id, m_cbooks->listRows(id));
      m_listView1->setEnabled(true);
      layBackPicture();
    }
    QString text = m_cbooks->getPPathName(id, true);
    // The count and size follow the path just on the click that added child nodes; with 12 rows
    // listed the text ends in "/12 books(" and the size. Later clicks show the path alone.
    if (added) {
      text += QStringLiteral("/%1 books(%2)")
                  .arg(m_listView1->count())
                  .arg(clsFilePath().lenKstr(size));
    }
    setStatus(text);
    return true;
  } catch (const std::exception& e) {
    setStatus(QStringLiteral("tvwClick: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void Form书库列表::listClicked(const platform::ui::ListItem* item) {
  try {
    if (item == nullptr || m_cbooks == nullptr) return;
    m_idSelected = idOfKey(item->key());
    setStatus(m_cbooks->getPPathName(m_idSelected, true));
    if (item->tag() != u"lx") return;
    // A class has the same key in the list and in the tree, which is how its row leads to its
    // node.
    platform::ui::TreeNode* node = m_tvw1->find(item->key());
    if (node == nullptr) return;
    m_tvw1->setSelectedNode(node);
    node->ensureVisible();
    // This fills the same list again, so `item` must not be used after the call.
    tvwClick();
  } catch (const std::exception&) {
  }
}

// Only a book is handed to the desktop: the click before a double click on a
// class row has opened it already.
void Form书库列表::listDoubleClicked(const platform::ui::ListItem* item) {
  try {
    if (item == nullptr || m_cbooks == nullptr || item->tag() != u"nr") return;
    m_cbooks->showShell(idOfKey(item->key()), true, 0);
  } catch (const std::exception&) {
  }
}

// The direction flips at every header click, whichever column is hit: after an ascending sort by
// one column, a click on another sorts that one descending. Order and key are set first because
// sortByColumn is given nothing but the list.
void Form书库列表::columnClicked(int column) {
  try {
    using platform::ui::SortOrder;
    const bool wasDescending = m_listView1->sortOrder() == SortOrder::Descending;
    m_listView1->setSortOrder(wasDescending ? SortOrder::Ascending : SortOrder::Descending);
    m_listView1->setSortKey(column);
    Modtree3::sortByColumn(*m_listView1);
  } catch (const std::exception& e) {
    setStatus(QStringLiteral("ListView1_ColumnClick: ") + QString::fromUtf8(e.what()));
  }
}

void Form书库列表::activated() {
  if (m_wentToPreselected) return;
  // Set before the walk, so a queued second call does nothing; from here on setSelectedID goes to
  // its row at once instead of waiting.
  m_wentToPreselected = true;
  if (m_preselected > 0) goToPreselected();
}

// Opens every class on the way to the preselected row; a password refused on
// the way ends it there. A book's row is selected and becomes the pick.
void Form书库列表::goToPreselected() {
  try {
    if (m_cbooks == nullptr) return;
    m_going = true;
    m_refusedOnTheWay = false;
    // While the store walks down, its changeSelectID events come back to cbooks_changeSelectID,
    // which opens the classes through tvwClick.
    m_cbooks->gotoSelectedID(m_tvw1, m_preselected);
    m_going = false;
    if (m_refusedOnTheWay) return;
    const QString key = store::Library::nodeKey(m_preselected);
    if (m_cbooks->isPath(m_preselected)) {
      if (platform::ui::TreeNode* node = m_tvw1->find(key)) {
        node->ensureVisible();
        m_tvw1->setSelectedNode(node);
      }
      return;
    }
    // The list allows multiple selection, so rows selected earlier would otherwise stay selected
    // beside the new one.
    ModPublic::listviewSelectAll(*m_listView1, false);
    if (platform::ui::ListItem* row = m_listView1->find(key)) {
      m_listView1->scrollToItem(row);
      row->setSelected(true);
      // tvwClick made every class opened on the way the pick, so the book's id has to be put back
      // here.
      m_idSelected = m_preselected;
    }
  } catch (const std::exception&) {
    // An exception skips the reset above; a flag left set would make a later refused click count
    // as part of a walk.
    m_going = false;
  }
}

// Reads the children of class `pid` again after a change. A class without a node in the tree needs
// nothing, as its children are read when it is opened.
void Form书库列表::cbooks_updateParent(qint32 pid) {
  try {
    platform::ui::TreeNode* node = m_tvw1->find(store::Library::nodeKey(pid));
    if (node == nullptr || m_cbooks == nullptr) return;
    // The old nodes go first, so the children read from the store do not meet their own earlier
    // copies in the tree.
    ModPublic::removeSubNodes(*m_tvw1, *node);
    store::putChildNodes(*m_cbooks, *m_tvw1,
                         m_cbooks->childNodes({store::idOfNodeKey(node->key())}, false),
                         Modini::libraryBackColor);
    m_tvw1->setSelectedNode(node);
    tvwClick();
  } catch (const std::exception&) {
  }
}

// Setting `handled` tells the store that this window dealt with the event. It stays untouched for
// another tree or a key without a node, and is set even if tvwClick refuses the class.
void Form书库列表::cbooks_changeSelectID(QObject* tvw, const QString& key, bool& handled) {
  try {
    if (tvw != m_tvw1) return;
    // A password refused on the way leaves the classes below it closed.
    if (m_going && m_refusedOnTheWay) {
      handled = true;
      return;
    }
    platform::ui::TreeNode* node = m_tvw1->find(key);
    if (node == nullptr) return;
    m_tvw1->setSelectedNode(node);
    tvwClick();
    handled = true;
  } catch (const std::exception&) {
  }
}

void Form书库列表::cbooks_showMsg(qint32 hwnd, const QString& sMsg, bool& handled) {
  if (hwnd != platform::ui::windowId(this)) return;
  setStatus(sMsg);
  handled = true;
}

// The splitter sets the tree's width; this handler sets the heights and the rest. With a window
// height of 580, the tree at 2 and a status bar of 22, the tree becomes 556 high.
void Form书库列表::m_cVSplitter_formResize(std::int32_t hwnd) {
  try {
    if (hwnd != platform::ui::windowId(this) || isMinimized()) return;
    const int statusHeight = m_statusBar1->height();
    m_tvw1->resize(m_tvw1->width(), height() - m_tvw1->y() - statusHeight);
    m_listView1->setGeometry(m_frame1->contentsRect());
    m_panel1->setFixedWidth(width());
    m_panel2->setFixedWidth(width() / 100);
    m_statusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    if (m_listView1->isVisible()) layBackPicture();
  } catch (const std::exception&) {
  }
}

void Form书库列表::layBackPicture() {
  // A `use` of 0 turns the picture off for this list. The table is read at each call, so a changed
  // setting takes effect at the next listing or resize.
  if (docListView().use == 0) return;
  ModPublic::setListviewWallPaper(*m_listView1, kScaleTwips, docListView().pictureID);
}

}  // namespace tools
