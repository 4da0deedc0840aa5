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
#include "manager/ui/disk_pane.h"
#include "platform/error.h"
#include "platform/shell/volumes.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/twips.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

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
  explicit FileTypes(DiskPaneHost& host) : m_host(host) {}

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
    return {typeDescription(name), m_host.iconKey(extension, false),
            m_host.iconKey(extension, true)};
  }

  DiskPaneHost& m_host;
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
class DiskPane::Events final : public QObject {
 public:
  explicit Events(DiskPane& pane) : m_pane(pane) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    toolkit::TreeView& folders = m_pane.m_controls.folders;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (watched == &folders && !key->isAutoRepeat()) {
        const TreeNode* node = folders.selectedNode();
        m_keyPressSelection = node ? node->key() : QString();
      }
      return m_pane.keyDown(watched, key->key(), key->modifiers());
    }
    if (event->type() == QEvent::KeyRelease && watched == &folders &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      m_pane.m_host.runCommand([pane = &m_pane, key = static_cast<QKeyEvent*>(event)->key(),
                                before = std::exchange(m_keyPressSelection, std::nullopt)] {
        pane->folderTreeKeyUp(key, before);
      });
      return false;
    }
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == folders.viewport() && mouse->button() == Qt::LeftButton) {
      // Runs once the tree has taken the release and selected the node.
      QMetaObject::invokeMethod(
          this, [pane = &m_pane] { pane->m_host.runCommand([pane] { pane->showSelectedPath(); }); },
          Qt::QueuedConnection);
    } else if (watched == m_pane.m_controls.files.iconView().viewport() &&
               mouse->button() == Qt::RightButton) {
      if (QMenu* menu = m_pane.m_host.menuNamed(QStringLiteral("pmenu3")))
        menu->popup(mouse->globalPosition().toPoint());
    }
    return false;
  }

 private:
  DiskPane& m_pane;
  // The key of the folder tree's selected node when a key went down there.
  std::optional<QString> m_keyPressSelection;
};

DiskPane::DiskPane(DiskPaneHost& host, const Controls& controls)
    : m_host(host), m_controls(controls), m_events(std::make_unique<Events>(*this)) {}

DiskPane::~DiskPane() = default;

// ---- Load ----

void DiskPane::prepare(toolkit::KeyedIconList& smallIcons, toolkit::KeyedIconList& largeIcons) {
  toolkit::ReportListView& files = m_controls.files;
  files.clearColumnHeaders();
  for (const FileColumn& column : kFileColumns) {
    platform::ui::ColumnHeader& header = files.addColumnHeader(
        QString::fromLatin1(column.caption), platform::ui::twipsToPixels(column.widthTwips));
    header.setTag(QString::fromLatin1(column.tag));
    header.setAlignment(column.alignment);
  }
  files.setSmallIcons(&smallIcons);
  files.setIcons(&largeIcons);
  files.header()->setSectionsClickable(true);
  files.setHideSelection(false);
  files.setMultiSelect(true);
  m_controls.folders.setImageList(&smallIcons);
  m_controls.folders.setHideSelection(false);
  m_controls.folders.setIndentation(kTreeIndentation);

  QComboBox& drives = m_controls.drives;
  drives.clear();
  const QString home = platform::shell::volumeRootOf(QDir::homePath());
  for (const platform::shell::Volume& volume : platform::shell::mountedVolumes()) {
    drives.addItem(platform::shell::volumeCaption(volume), volume.rootPath);
    if (volume.rootPath == home) drives.setCurrentIndex(drives.count() - 1);
  }
}

void DiskPane::fill() {
  const QString root = m_controls.drives.currentData().toString();
  setTvwRoot(root);
  if (TreeNode* first = m_controls.folders.find(QStringLiteral("1k"))) {
    first->setExpanded(true);
    m_controls.folders.setSelectedNode(first);
  }
  m_host.commandRun().turn();
  setlvw(root);
  setFileListWallPaper();
  setFileListView(kReportView);
  arrangeFileList(false);
}

void DiskPane::connect() {
  toolkit::TreeView& folders = m_controls.folders;
  toolkit::ReportListView& files = m_controls.files;
  for (QObject* watched :
       {static_cast<QObject*>(&folders), static_cast<QObject*>(folders.viewport()),
        static_cast<QObject*>(&files), static_cast<QObject*>(&files.iconView()),
        static_cast<QObject*>(files.iconView().viewport())}) {
    watched->installEventFilter(m_events.get());
  }
  QObject* context = m_events.get();
  QObject::connect(&m_controls.drives, &QComboBox::activated, context,
                   [this](int index) { m_host.runCommand([this, index] { driveChosen(index); }); });
  QObject::connect(&m_controls.showButton, &QPushButton::clicked, context,
                   [this] { m_host.runCommand([this] { show(); }); });
  m_host.setToolCommand(QStringLiteral("path"), [this] { show(); });
  QObject::connect(files.header(), &QHeaderView::sectionClicked, context, [this](int column) {
    m_host.runCommand([this, column] { fileListColumnClick(column); });
  });
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&files), &files.iconView()}) {
    QObject::connect(view, &QAbstractItemView::clicked, context, [this] {
      m_host.showmsg(QString(), 1);
      if (ListItem* item = selectedFileItem()) m_controls.pathBox.setText(item->tag());
    });
    QObject::connect(view, &QAbstractItemView::doubleClicked, context,
                     [this] { m_host.runCommand([this] { fileListDoubleClick(); }); });
    QObject::connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, context,
                     [this](QWidget* editor) {
                       if (auto* box = qobject_cast<QLineEdit*>(editor))
                         fileLabelEdited(box->text());
                     });
  }
  QObject::connect(folders.itemDelegate(), &QAbstractItemDelegate::commitData, context,
                   [this](QWidget* editor) {
                     if (auto* box = qobject_cast<QLineEdit*>(editor))
                       folderLabelEdited(box->text());
                   });
  connectViewMenu();
}

void DiskPane::connectViewMenu() {
  for (int mode = 0; mode < 4; ++mode) {
    QAction* item = m_host.actionNamed(QString::fromLatin1(kViewItems[mode]));
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, m_events.get(),
                     [this, mode] { m_host.runCommand([this, mode] { setFileListView(mode); }); });
  }
  for (const char* name : {"mnuViewArrangeAZ", "mnuViewArrangeZA", "mnuViewArrangeAuto"})
    m_host.actionNamed(QString::fromLatin1(name))->setCheckable(true);
  QObject::connect(m_host.menuNamed(QStringLiteral("mnuView")), &QMenu::aboutToShow, m_events.get(),
                   [this] {
                     const auto mode = m_controls.files.view();
                     m_host.actionNamed(QStringLiteral("mnuViewArrangeAuto"))
                         ->setEnabled(mode == platform::ui::ListView::Icon ||
                                      mode == platform::ui::ListView::SmallIcon);
                   });
  m_host.onMenuCommand("mnuViewArrangeAZ", [this] { arrangeFileList(false); });
  m_host.onMenuCommand("mnuViewArrangeZA", [this] { arrangeFileList(true); });
  m_host.onMenuCommand("mnuViewArrangeAuto", [this] { toggleAutoArrange(); });
  m_host.onMenuCommand("mnuViewSelAll",
                       [this] { ModPublic::listviewSelectAll(m_controls.files, true); });
  m_host.onMenuCommand("mnuViewRefresh", [this] { refreshFileList(); });
  m_host.onMenuCommand("menu_刷新File1", [this] {
    m_host.showmsg(QString(), 1);
    refreshFileList();
  });
}

// ---- The folder tree ----

void DiskPane::setTvwRoot(const QString& root) {
  toolkit::TreeView& tree = m_controls.folders;
  try {
    tree.setVisible(false);
    tree.setEnabled(false);
    tree.clear();
    tree.setEnabled(true);
    tree.setVisible(true);
    m_pathNodeCount = 1;
    TreeNode& node = tree.add(QString(), QStringLiteral("1k"), root);
    node.setTag(root);
    node.setBackColor(Modini::dirBackColor);
    node.setImage(m_host.iconKey(QStringLiteral("drv"), false));
    settvwsub(root, node.key());
  } catch (const std::exception&) {
    // a drive that cannot be shown leaves what was added
  }
}

void DiskPane::settvwsub(const QString& path, const QString& parentKey) {
  toolkit::TreeView& tree = m_controls.folders;
  platform::ui::WaitCursorScope wait;
  try {
    const QString image = m_host.iconKey(QStringLiteral("path"), false);
    for (const DiskEntry& folder : diskEntries(path, true)) {
      ++m_pathNodeCount;
      TreeNode& node =
          tree.add(parentKey, QString::number(m_pathNodeCount) + QLatin1Char('k'), folder.name);
      node.setBackColor(Modini::dirBackColor);
      node.setTag(folder.path);
      node.setImage(image);
    }
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("settvwsub: ") + platform::currentFailureDescription());
  }
}

QString DiskPane::addPathNode(const QString& path, const QString& parentKey) {
  toolkit::TreeView& tree = m_controls.folders;
  try {
    ++m_pathNodeCount;
    TreeNode& node = tree.add(parentKey, QString::number(m_pathNodeCount) + QLatin1Char('k'),
                              clsFilePath().GetFileName(path));
    node.setTag(path);
    node.setBackColor(Modini::dirBackColor);
    node.setImage(m_host.iconKey(QStringLiteral("path"), false));
    return node.key();
  } catch (const std::exception&) {
    return {};
  }
}

void DiskPane::showSelectedPath() {
  try {
    m_host.showmsg(QString(), 1);
    TreeNode* node = m_controls.folders.selectedNode();
    if (node == nullptr) return;
    const QString path = node->tag();
    m_controls.pathBox.setText(path);
    if (node->children() == 0) {
      settvwsub(path, node->key());
      node->setExpanded(true);
    }
    m_host.showmsg(QString::number(diskEntries(path, false).size()) + QStringLiteral(" files, ") +
                   QString::number(diskEntries(path, true).size()) + QStringLiteral(" sub paths."));
    refreshFileList();
  } catch (const std::exception&) {
    // ends without a message
  }
}

void DiskPane::refreshPathNode(TreeNode& node) {
  platform::ui::WaitCursorScope wait;
  try {
    while (TreeNode* child = node.child()) m_controls.folders.remove(child->key());
    settvwsub(node.tag(), node.key());
    node.setExpanded(true);
  } catch (const std::exception&) {
    // the node keeps what it was given
  }
}

// ---- The file list ----

void DiskPane::setlvw(const QString& path) {
  toolkit::ReportListView& list = m_controls.files;
  // Items added while the list is disabled reach the widget in one update.
  const bool hadFocus = list.shownView().hasFocus();
  list.setEnabled(false);
  try {
    list.clear();
    const std::vector<DiskEntry> files = diskEntries(path, false);
    list.reserve(static_cast<int>(files.size()));
    FileTypes types(m_host);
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
    m_host.showmsg(QStringLiteral("setlvw: ") + platform::currentFailureDescription());
  }
  list.setEnabled(true);
  if (hadFocus) list.shownView().setFocus();
}

void DiskPane::refreshFileList() {
  platform::ui::WaitCursorScope wait;
  try {
    if (TreeNode* node = m_controls.folders.selectedNode()) setlvw(node->tag());
  } catch (const std::exception&) {
    // a step that fails is skipped
  }
  setFileListWallPaper();
}

void DiskPane::setFileListWallPaper() {
  try {
    const ModPublic::backPicTarget& target = ModPublic::backPicTargets[kFileListViewTarget];
    if (target.use != 0)
      ModPublic::setListviewWallPaper(m_controls.files, kScaleTwips, target.pictureID);
  } catch (const std::exception&) {
    // the list stays without its picture
  }
}

void DiskPane::setFileListView(int mode) {
  m_controls.files.setView(static_cast<platform::ui::ListView>(mode));
  m_controls.files.setAutoArrange(
      m_host.actionNamed(QStringLiteral("mnuViewArrangeAuto"))->isChecked());
  for (int i = 0; i < 4; ++i)
    m_host.actionNamed(QString::fromLatin1(kViewItems[i]))->setChecked(i == mode);
}

void DiskPane::toggleAutoArrange() {
  const bool on = !m_controls.files.autoArrange();
  m_host.actionNamed(QStringLiteral("mnuViewArrangeAuto"))->setChecked(on);
  m_controls.files.setAutoArrange(on);
}

void DiskPane::arrangeFileList(bool descending) {
  m_host.actionNamed(QStringLiteral("mnuViewArrangeAZ"))->setChecked(!descending);
  m_host.actionNamed(QStringLiteral("mnuViewArrangeZA"))->setChecked(descending);
  m_controls.files.setSortOrder(descending ? platform::ui::SortOrder::Descending
                                           : platform::ui::SortOrder::Ascending);
  Modtree3::sortByColumn(m_controls.files);
}

void DiskPane::fileListColumnClick(int column) {
  try {
    Modtree3::sortByClickedColumn(m_controls.files, column);
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("ListView1_ColumnClick: ") +
                   platform::currentFailureDescription());
  }
}

// ---- Showing the pane and its events ----

void DiskPane::show() {
  m_host.hideViewer();
  m_controls.frame.show();
  m_controls.frame.raise();
}

void DiskPane::driveChosen(int index) {
  const QString root = m_controls.drives.itemData(index).toString();
  setTvwRoot(root);
  if (TreeNode* first = m_controls.folders.find(QStringLiteral("1k"))) {
    m_controls.folders.setSelectedNode(first);
    first->setExpanded(true);
    refreshFileList();
  }
}

ListItem* DiskPane::selectedFileItem() const {
  return m_controls.files.currentItem();
}

TreeNode* DiskPane::selectedFolderNode() const {
  return m_controls.folders.selectedNode();
}

QString DiskPane::selectedFolder() const {
  const TreeNode* node = selectedFolderNode();
  return node != nullptr ? node->tag() : QString();
}

void DiskPane::fileListDoubleClick() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString file = item->tag();
  if (clsFilePath().isTreeBookDB(file)) {
    m_host.openLibraryFile(file);
  } else {
    openFile();
  }
}

bool DiskPane::keyDown(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
  if (watched == &m_controls.folders) {
    if (key != Qt::Key_Delete) return false;
    m_host.runCommand([this] { deleteFolder(); });
    return true;
  }
  if (watched != &m_controls.files && watched != &m_controls.files.iconView()) return false;
  if (key == Qt::Key_A && modifiers.testFlag(Qt::ControlModifier)) {
    ModPublic::listviewSelectAll(m_controls.files, true);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (ListItem* item = selectedFileItem()) {
      clsFilePath().shellShowFile(item->tag(), parentFolderOf(item->tag()), m_host.hwnd());
    }
  } else if (key == Qt::Key_Delete) {
    m_host.runCommand([this] { deleteFiles(); });
  } else if (key == Qt::Key_Backspace) {
    TreeNode* node = m_controls.folders.selectedNode();
    if (node != nullptr && node->parent() != nullptr)
      m_controls.folders.setSelectedNode(node->parent());
  } else {
    return false;
  }
  return true;
}

void DiskPane::folderTreeKeyUp(int key, const std::optional<QString>& before) {
  const TreeNode* node = m_controls.folders.selectedNode();
  if (node == nullptr) return;
  const bool moved = before && node->key() != *before;
  const bool opensFolder = key == Qt::Key_Right && node->children() == 0;
  if (moved || opensFolder) showSelectedPath();
}

// ---- Renaming by editing a label ----

void DiskPane::fileLabelEdited(const QString& text) {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString oldPath = item->tag();
  if (foundation::trimSpaces(text).isEmpty()) {
    // A blank name is refused and the edit starts again on the same item.
    item->setText(clsFilePath().GetFileName(oldPath));
    QAbstractItemView* view = &m_controls.files.shownView();
    QTimer::singleShot(0, view, [view] { view->edit(view->currentIndex()); });
    return;
  }
  if (refuseOpenLibrary(m_host, oldPath)) return;
  const QString newPath = joined(parentFolderOf(oldPath), text);
  if (clsFilePath().renameFile(oldPath, newPath)) item->setTag(newPath);
}

void DiskPane::folderLabelEdited(const QString& text) {
  TreeNode* node = m_controls.folders.selectedNode();
  if (node == nullptr) return;
  const QString oldPath = withoutTrailingSeparators(node->tag());
  if (foundation::trimSpaces(text).isEmpty()) {
    node->setText(clsFilePath().GetFileName(oldPath));
    QTimer::singleShot(0, &m_controls.folders,
                       [tree = &m_controls.folders] { tree->edit(tree->currentIndex()); });
    return;
  }
  if (refuseOpenLibrary(m_host, oldPath)) return;
  const QString newPath = joined(parentFolderOf(oldPath), text);
  if (clsFilePath().renameFile(oldPath, newPath)) node->setTag(newPath);
}

}  // namespace manager
