// The disk pane of the main window: the drive list, the folder tree filled
// one level at a time, the file list in its four views, and the pane's
// mouse, keyboard and label-edit events.

#include <QAbstractItemDelegate>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/shell/volumes.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/twips.h"
#include "store/ctreebook.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

using platform::ui::ListItem;
using platform::ui::TreeNode;

constexpr int kFileListViewTarget = 3;
constexpr std::int32_t kScaleTwips = 1;
constexpr int kTreeIndentation = 3;
constexpr int kReportView = 3;

struct FileColumn {
  const char* caption;
  const char* tag;
  platform::ui::ColumnAlignment alignment;
  int widthTwips;
};

constexpr FileColumn kFileColumns[] = {
    {"Name", "str", platform::ui::ColumnAlignment::Left, 6068},
    {"Size(K)", "num", platform::ui::ColumnAlignment::Right, 2187},
    {"Type", "str", platform::ui::ColumnAlignment::Left, 2011},
    {"Date LastUpdated", "date", platform::ui::ColumnAlignment::Left, 3599},
};

constexpr const char* kViewItems[] = {"mnuViewLargeIcons", "mnuViewSmallIcons", "mnuViewList",
                                      "mnuViewReport"};

// Sizes in K rounded up: 0 bytes show 0, 1 to 1,024 bytes 1.
qint64 kilobytes(qint64 bytes) {
  return (bytes + 1023) / 1024;
}

// The type's description from the MIME database, by name only so that a fill
// never reads the files; kept per extension for the run.
QString typeDescription(const QString& name) {
  static QMimeDatabase database;
  static QHash<QString, QString> byExtension;
  const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  auto found = byExtension.constFind(extension);
  if (found != byExtension.cend()) return *found;
  const QString comment = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
  byExtension.insert(extension, comment);
  return comment;
}

// What the file list shows for a file's type: its description and the keys
// of its small and large pictures.
struct FileType {
  QString description;
  QString smallIcon;
  QString icon;
};

// The file types of one fill, each worked out once. A type goes by the name
// from its first dot on ("" without one): the description goes by the text
// after that dot and the pictures by the text after the last one. A name that
// starts with a dot goes by itself, as there the two go by different dots.
class FileTypes {
 public:
  explicit FileTypes(ctreebook& book) : m_book(book), m_small(book.useImgSize()) {}

  const FileType& of(const QString& name) {
    const bool dotName = name.startsWith(QLatin1Char('.'));
    const qsizetype dot = dotName ? 0 : name.indexOf(QLatin1Char('.'));
    const qsizetype from = dot < 0 ? name.size() : dot;
    // Looked up without copying the name's characters.
    const QString key = QString::fromRawData(name.constData() + from, name.size() - from);
    std::map<QString, FileType>& known = dotName ? m_dotNames : m_bySuffix;
    auto found = known.find(key);
    if (found == known.end())
      found = known.emplace(QString(key.constData(), key.size()), describe(name)).first;
    return found->second;
  }

 private:
  FileType describe(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    return {typeDescription(name), m_book.iconIndex(extension, m_small),
            m_book.iconIndex(extension, m_small + 16)};
  }

  ctreebook& m_book;
  const qint32 m_small;
  // Ordered maps: a lookup compares a few short texts, where hashing one
  // costs more.
  std::map<QString, FileType> m_bySuffix;
  std::map<QString, FileType> m_dotNames;
};

QString joined(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isAscii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// A folder or regular file as the pane lists it.
struct DiskEntry {
  QString name;
  // The full path; "" for a name whose bytes are no UTF-8 when the name
  // they read as belongs to another entry, so that nothing acts on that one.
  QString path;
  qint64 size = 0;
  // Seconds since the epoch of the last change.
  qint64 modified = 0;
  // The name folded for the order without regard to case.
  std::u32string sortKey;
};

// The name's code units folded as QString::compare folds them when it
// ignores case (the second unit of a surrogate pair stands for the folded
// character): these keys compare as that compare does, without folding the
// names again in every comparison of the sort.
std::u32string caseFoldedKey(const QString& name) {
  std::u32string key;
  key.reserve(size_t(name.size()));
  char32_t last = 0;
  for (const QChar c : name) {
    const char32_t unit = c.unicode();
    char32_t character = unit;
    if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
      character = QChar::surrogateToUcs4(char16_t(last), char16_t(unit));
    last = unit;
    key.push_back(QChar::toCaseFolded(character));
  }
  return key;
}

// The folders or the regular files directly in `folder`: dot names and names
// that are no UTF-8 included, symbolic links and special files left out, in
// name order without regard to case. Empty when the folder cannot be read.
std::vector<DiskEntry> diskEntries(const QString& folder, bool folders) {
  std::vector<DiskEntry> entries;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr) return entries;
  const QString prefix = joined(folder, QString());
  while (const dirent* entry = ::readdir(dir)) {
    const char* raw = entry->d_name;
    if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
    if (entry->d_type == DT_LNK || (folders && entry->d_type == DT_REG)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), raw, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (folders ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) continue;
    DiskEntry found;
    const QByteArrayView rawName(raw);
    found.name = QFile::decodeName(raw);
    found.path = prefix + found.name;
    // Only bytes that are no UTF-8 can read as another entry's name.
    struct stat other {};
    if (!isAscii(rawName) && QFile::encodeName(found.name) != rawName &&
        ::lstat(QFile::encodeName(found.path).constData(), &other) == 0) {
      found.path.clear();
    }
    found.size = info.st_size;
    found.modified = info.st_mtim.tv_sec;
    found.sortKey = caseFoldedKey(found.name);
    entries.push_back(std::move(found));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const DiskEntry& a, const DiskEntry& b) {
    const int order = a.sortKey.compare(b.sortKey);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return entries;
}

// A path without its trailing separators ("/" stays).
QString withoutTrailingSeparators(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

QString parentFolderOf(const QString& path) {
  return QFileInfo(withoutTrailingSeparators(path)).absolutePath();
}

}  // namespace

// The pane's mouse and keyboard events that its controls' signals do not
// carry: the folder tree's left click, the keys of both controls and the
// file list's pop-up in its icon views.
class FormQuillmoor书库管理器::DiskPaneEvents final : public QObject {
 public:
  explicit DiskPaneEvents(FormQuillmoor书库管理器& form) : QObject(&form), m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (watched == m_form.m_tvw2 && !key->isAutoRepeat()) {
        const TreeNode* node = m_form.m_tvw2->selectedNode();
        m_keyPressSelection = node ? node->key() : QString();
      }
      return m_form.diskPaneKeyDown(watched, key->key(), key->modifiers());
    }
    if (event->type() == QEvent::KeyRelease && watched == m_form.m_tvw2 &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      m_form.runCommand([form = &m_form, key = static_cast<QKeyEvent*>(event)->key(),
                         before = std::exchange(m_keyPressSelection, std::nullopt)] {
        form->folderTreeKeyUp(key, before);
      });
      return false;
    }
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == m_form.m_tvw2->viewport() && mouse->button() == Qt::LeftButton) {
      // Runs once the tree has taken the release and selected the node.
      QMetaObject::invokeMethod(
          &m_form, [form = &m_form] { form->runCommand([form] { form->showSelectedPath(); }); },
          Qt::QueuedConnection);
    } else if (watched == m_form.m_listView1->iconView().viewport() &&
               mouse->button() == Qt::RightButton) {
      if (QMenu* menu = m_form.menuNamed(QStringLiteral("pmenu3")))
        menu->popup(mouse->globalPosition().toPoint());
    }
    return false;
  }

 private:
  FormQuillmoor书库管理器& m_form;
  // The key of the folder tree's selected node when a key went down there.
  std::optional<QString> m_keyPressSelection;
};

// ---- Load ----

// The pane's controls as the window's load prepares them: columns, image
// lists, selection and label options, the drives.
void FormQuillmoor书库管理器::prepareDiskPane() {
  m_listView1->clearColumnHeaders();
  for (const FileColumn& column : kFileColumns) {
    platform::ui::ColumnHeader& header = m_listView1->addColumnHeader(
        QString::fromLatin1(column.caption), platform::ui::twipsToPixels(column.widthTwips));
    header.setTag(QString::fromLatin1(column.tag));
    header.setAlignment(column.alignment);
  }
  m_listView1->setSmallIcons(m_imageList16.get());
  m_listView1->setIcons(m_imageList32.get());
  m_listView1->header()->setSectionsClickable(true);
  m_listView1->setHideSelection(false);
  m_listView1->setMultiSelect(true);
  m_tvw2->setImageList(m_imageList16.get());
  m_tvw2->setHideSelection(false);
  m_tvw2->setIndentation(kTreeIndentation);

  m_drive1->clear();
  const QString home = platform::shell::volumeRootOf(QDir::homePath());
  for (const platform::shell::Volume& volume : platform::shell::mountedVolumes()) {
    m_drive1->addItem(platform::shell::volumeCaption(volume), volume.rootPath);
    if (volume.rootPath == home) m_drive1->setCurrentIndex(m_drive1->count() - 1);
  }
}

// The folder tree and the file list of Drive1's volume, in report view and
// sorted ascending.
void FormQuillmoor书库管理器::fillDiskPane() {
  const QString root = m_drive1->currentData().toString();
  setTvwRoot(*m_tvw2, root);
  if (TreeNode* first = m_tvw2->find(QStringLiteral("1k"))) {
    first->setExpanded(true);
    m_tvw2->setSelectedNode(first);
  }
  m_run->turn();
  setlvw(*m_listView1, root);
  setFileListWallPaper();
  setFileListView(kReportView);
  arrangeFileList(false);
}

void FormQuillmoor书库管理器::connectDiskPane() {
  auto* events = new DiskPaneEvents(*this);
  for (QObject* watched :
       {static_cast<QObject*>(m_tvw2), static_cast<QObject*>(m_tvw2->viewport()),
        static_cast<QObject*>(m_listView1), static_cast<QObject*>(&m_listView1->iconView()),
        static_cast<QObject*>(m_listView1->iconView().viewport())}) {
    watched->installEventFilter(events);
  }
  QObject::connect(m_drive1, &QComboBox::activated, this,
                   [this](int index) { runCommand([this, index] { driveChosen(index); }); });
  QObject::connect(m_command2, &QPushButton::clicked, this,
                   [this] { runCommand([this] { showDiskPane(); }); });
  setToolCommand(QStringLiteral("path"), [this] { showDiskPane(); });
  QObject::connect(m_listView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    runCommand([this, column] { fileListColumnClick(column); });
  });
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_listView1), &m_listView1->iconView()}) {
    QObject::connect(view, &QAbstractItemView::clicked, this, [this] {
      showmsg(QString(), 1);
      if (ListItem* item = selectedFileItem()) m_text1->setText(item->tag());
    });
    QObject::connect(view, &QAbstractItemView::doubleClicked, this,
                     [this] { runCommand([this] { fileListDoubleClick(); }); });
    QObject::connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, this,
                     [this](QWidget* editor) {
                       if (auto* box = qobject_cast<QLineEdit*>(editor))
                         fileLabelEdited(box->text());
                     });
  }
  QObject::connect(m_tvw2->itemDelegate(), &QAbstractItemDelegate::commitData, this,
                   [this](QWidget* editor) {
                     if (auto* box = qobject_cast<QLineEdit*>(editor))
                       folderLabelEdited(box->text());
                   });
  for (int mode = 0; mode < 4; ++mode) {
    QAction* item = actionNamed(QString::fromLatin1(kViewItems[mode]));
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, this,
                     [this, mode] { runCommand([this, mode] { setFileListView(mode); }); });
  }
  for (const char* name : {"mnuViewArrangeAZ", "mnuViewArrangeZA", "mnuViewArrangeAuto"})
    actionNamed(QString::fromLatin1(name))->setCheckable(true);
  QObject::connect(menuNamed(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, [this] {
    const auto mode = m_listView1->view();
    actionNamed(QStringLiteral("mnuViewArrangeAuto"))
        ->setEnabled(mode == platform::ui::ListView::Icon ||
                     mode == platform::ui::ListView::SmallIcon);
  });
  onMenuCommand("mnuViewArrangeAZ", [this] { arrangeFileList(false); });
  onMenuCommand("mnuViewArrangeZA", [this] { arrangeFileList(true); });
  onMenuCommand("mnuViewArrangeAuto", [this] { toggleAutoArrange(); });
  onMenuCommand("mnuViewSelAll", [this] { ModPublic::listviewSelectAll(*m_listView1, true); });
  onMenuCommand("mnuViewRefresh", [this] { refreshFileList(); });
  onMenuCommand("menu_刷新File1", [this] {
    showmsg(QString(), 1);
    refreshFileList();
  });
}

// ---- The folder tree ----

void FormQuillmoor书库管理器::setTvwRoot(toolkit::TreeView& tree, const QString& root) {
  try {
    tree.setVisible(false);
    tree.setEnabled(false);
    tree.clear();
    tree.setEnabled(true);
    tree.setVisible(true);
    pathNodeCount = 1;
    TreeNode& node = tree.add(QString(), QStringLiteral("1k"), root);
    node.setTag(root);
    node.setBackColor(Modini::dirBackColor);
    node.setImage(m_cbook->iconIndex(QStringLiteral("drv"), m_cbook->useImgSize()));
    settvwsub(tree, root, node.key());
  } catch (const std::exception&) {
    // a drive that cannot be shown leaves what was added
  }
}

void FormQuillmoor书库管理器::settvwsub(toolkit::TreeView& tree, const QString& path,
                                        const QString& parentKey) {
  platform::ui::WaitCursorScope wait;
  try {
    const QString image = m_cbook->iconIndex(QStringLiteral("path"), m_cbook->useImgSize());
    for (const DiskEntry& folder : diskEntries(path, true)) {
      ++pathNodeCount;
      TreeNode& node =
          tree.add(parentKey, QString::number(pathNodeCount) + QLatin1Char('k'), folder.name);
      node.setBackColor(Modini::dirBackColor);
      node.setTag(folder.path);
      node.setImage(image);
    }
  } catch (const std::exception&) {
    showmsg(QStringLiteral("settvwsub: ") + platform::currentFailureDescription());
  }
}

QString FormQuillmoor书库管理器::addPathNode(toolkit::TreeView& tree, const QString& path,
                                             const QString& parentKey) {
  try {
    ++pathNodeCount;
    TreeNode& node = tree.add(parentKey, QString::number(pathNodeCount) + QLatin1Char('k'),
                              clsFilePath().GetFileName(path));
    node.setTag(path);
    node.setBackColor(Modini::dirBackColor);
    node.setImage(m_cbook->iconIndex(QStringLiteral("path"), m_cbook->useImgSize()));
    return node.key();
  } catch (const std::exception&) {
    return {};
  }
}

void FormQuillmoor书库管理器::showSelectedPath() {
  try {
    showmsg(QString(), 1);
    TreeNode* node = m_tvw2->selectedNode();
    if (node == nullptr) return;
    const QString path = node->tag();
    m_text1->setText(path);
    if (node->children() == 0) {
      settvwsub(*m_tvw2, path, node->key());
      node->setExpanded(true);
    }
    showmsg(QString::number(diskEntries(path, false).size()) + QStringLiteral(" files, ") +
            QString::number(diskEntries(path, true).size()) + QStringLiteral(" sub paths."));
    refreshFileList();
  } catch (const std::exception&) {
    // ends without a message
  }
}

void FormQuillmoor书库管理器::refreshPathNode(toolkit::TreeView& tree, TreeNode& node) {
  platform::ui::WaitCursorScope wait;
  try {
    while (TreeNode* child = node.child()) tree.remove(child->key());
    settvwsub(tree, node.tag(), node.key());
    node.setExpanded(true);
  } catch (const std::exception&) {
    // the node keeps what it was given
  }
}

// ---- The file list ----

void FormQuillmoor书库管理器::setlvw(toolkit::ReportListView& list, const QString& path) {
  // Items added while the list is disabled reach the widget in one update.
  const bool hadFocus = list.shownView().hasFocus();
  list.setEnabled(false);
  try {
    list.clear();
    const std::vector<DiskEntry> files = diskEntries(path, false);
    list.reserve(static_cast<int>(files.size()));
    FileTypes types(*m_cbook);
    // Files of the same size in K, or changed in the same second, share
    // their texts.
    QHash<qint64, QString> sizes;
    QHash<qint64, QString> dates;
    int position = 0;
    for (const DiskEntry& file : files) {
      ++position;
      ListItem& item = list.add(position, QString::number(position) + QLatin1Char('k'), file.name);
      item.setTag(file.path);
      const qint64 kilos = kilobytes(file.size);
      auto size = sizes.constFind(kilos);
      if (size == sizes.cend()) size = sizes.insert(kilos, QString::number(kilos));
      item.setSubItem(1, *size);
      const FileType& type = types.of(file.name);
      item.setSubItem(2, type.description);
      auto date = dates.constFind(file.modified);
      if (date == dates.cend()) {
        date = dates.insert(
            file.modified,
            QDateTime::fromSecsSinceEpoch(file.modified).toString(QStringLiteral("yyyy/M/d H:m")));
      }
      item.setSubItem(3, *date);
      item.setSmallIcon(type.smallIcon);
      item.setIcon(type.icon);
    }
  } catch (const std::exception&) {
    showmsg(QStringLiteral("setlvw: ") + platform::currentFailureDescription());
  }
  list.setEnabled(true);
  if (hadFocus) list.shownView().setFocus();
}

void FormQuillmoor书库管理器::refreshFileList() {
  platform::ui::WaitCursorScope wait;
  try {
    if (TreeNode* node = m_tvw2->selectedNode()) setlvw(*m_listView1, node->tag());
  } catch (const std::exception&) {
    // a step that fails is skipped
  }
  setFileListWallPaper();
}

void FormQuillmoor书库管理器::setFileListWallPaper() {
  try {
    const ModPublic::backPicTarget& target = ModPublic::backPicTargets[kFileListViewTarget];
    if (target.use != 0)
      ModPublic::setListviewWallPaper(*m_listView1, kScaleTwips, target.pictureID);
  } catch (const std::exception&) {
    // the list stays without its picture
  }
}

void FormQuillmoor书库管理器::setFileListView(int mode) {
  m_listView1->setView(static_cast<platform::ui::ListView>(mode));
  m_listView1->setAutoArrange(actionNamed(QStringLiteral("mnuViewArrangeAuto"))->isChecked());
  for (int i = 0; i < 4; ++i)
    actionNamed(QString::fromLatin1(kViewItems[i]))->setChecked(i == mode);
}

void FormQuillmoor书库管理器::toggleAutoArrange() {
  const bool on = !m_listView1->autoArrange();
  actionNamed(QStringLiteral("mnuViewArrangeAuto"))->setChecked(on);
  m_listView1->setAutoArrange(on);
}

void FormQuillmoor书库管理器::arrangeFileList(bool descending) {
  actionNamed(QStringLiteral("mnuViewArrangeAZ"))->setChecked(!descending);
  actionNamed(QStringLiteral("mnuViewArrangeZA"))->setChecked(descending);
  m_listView1->setSortOrder(descending ? platform::ui::SortOrder::Descending
                                       : platform::ui::SortOrder::Ascending);
  Modtree3::sortByColumn(*m_listView1);
}

void FormQuillmoor书库管理器::fileListColumnClick(int column) {
  try {
    Modtree3::sortByClickedColumn(*m_listView1, column);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("ListView1_ColumnClick: ") + platform::currentFailureDescription());
  }
}

// ---- Showing the pane and its events ----

void FormQuillmoor书库管理器::showDiskPane() {
  m_cmedia->setCtlOff(nullptr);
  m_cmedia->visiable(false);
  m_frame1->show();
  m_frame1->raise();
}

void FormQuillmoor书库管理器::driveChosen(int index) {
  const QString root = m_drive1->itemData(index).toString();
  setTvwRoot(*m_tvw2, root);
  if (TreeNode* first = m_tvw2->find(QStringLiteral("1k"))) {
    m_tvw2->setSelectedNode(first);
    first->setExpanded(true);
    refreshFileList();
  }
}

ListItem* FormQuillmoor书库管理器::selectedFileItem() {
  return dynamic_cast<ListItem*>(m_listView1->currentItem());
}

QString FormQuillmoor书库管理器::selectedFolder() {
  TreeNode* node = m_tvw2->selectedNode();
  return node != nullptr ? node->tag() : QString();
}

void FormQuillmoor书库管理器::fileListDoubleClick() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString file = item->tag();
  if (clsFilePath().isTreeBookDB(file)) {
    openLibrary(file);
    rebuildHistoryMenu();
  } else {
    menu_打开文件_Click();
  }
}

bool FormQuillmoor书库管理器::diskPaneKeyDown(QObject* watched, int key,
                                              Qt::KeyboardModifiers modifiers) {
  if (watched == m_tvw2) {
    if (key != Qt::Key_Delete) return false;
    runCommand([this] { menu_删除2_Click(); });
    return true;
  }
  if (watched != m_listView1 && watched != &m_listView1->iconView()) return false;
  if (key == Qt::Key_A && modifiers.testFlag(Qt::ControlModifier)) {
    ModPublic::listviewSelectAll(*m_listView1, true);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (ListItem* item = selectedFileItem()) {
      clsFilePath().shellShowFile(item->tag(), parentFolderOf(item->tag()), hwnd());
    }
  } else if (key == Qt::Key_Delete) {
    runCommand([this] { menu_删除3_Click(); });
  } else if (key == Qt::Key_Backspace) {
    TreeNode* node = m_tvw2->selectedNode();
    if (node != nullptr && node->parent() != nullptr) m_tvw2->setSelectedNode(node->parent());
  } else {
    return false;
  }
  return true;
}

void FormQuillmoor书库管理器::folderTreeKeyUp(int key, const std::optional<QString>& before) {
  const TreeNode* node = m_tvw2->selectedNode();
  if (node == nullptr) return;
  const bool moved = before && node->key() != *before;
  const bool opensFolder = key == Qt::Key_Right && node->children() == 0;
  if (moved || opensFolder) showSelectedPath();
}

// ---- Renaming by editing a label ----

void FormQuillmoor书库管理器::fileLabelEdited(const QString& text) {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString oldPath = item->tag();
  if (foundation::trimSpaces(text).isEmpty()) {
    // A blank name is refused and the edit starts again on the same item.
    item->setText(clsFilePath().GetFileName(oldPath));
    QAbstractItemView* view = &m_listView1->shownView();
    QTimer::singleShot(0, view, [view] { view->edit(view->currentIndex()); });
    return;
  }
  if (refuseOpenLibrary(oldPath)) return;
  const QString newPath = joined(parentFolderOf(oldPath), text);
  if (clsFilePath().renameFile(oldPath, newPath)) item->setTag(newPath);
}

void FormQuillmoor书库管理器::folderLabelEdited(const QString& text) {
  TreeNode* node = m_tvw2->selectedNode();
  if (node == nullptr) return;
  const QString oldPath = withoutTrailingSeparators(node->tag());
  if (foundation::trimSpaces(text).isEmpty()) {
    node->setText(clsFilePath().GetFileName(oldPath));
    QTimer::singleShot(0, m_tvw2, [tree = m_tvw2] { tree->edit(tree->currentIndex()); });
    return;
  }
  if (refuseOpenLibrary(oldPath)) return;
  const QString newPath = joined(parentFolderOf(oldPath), text);
  if (clsFilePath().renameFile(oldPath, newPath)) node->setTag(newPath);
}
