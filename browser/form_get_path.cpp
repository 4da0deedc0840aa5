/*
 * Runs a modal folder picker built from a drive box, a folder tree, a filtered file list and a
 * path box. Each showing resets the state, picks a start folder and enters the dialog's own event
 * loop; the answer is left in renstr. Changes of folder go through setDirPath, which records the
 * folder, selects its volume and then rebuilds the tree and file list, in that order because
 * listing reads both earlier results. A change of pattern only filters the file names already
 * read. The path box is separate from the shown folder: a click in the tree fills it without
 * moving the tree.
 */
#include "browser/form_get_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "foundation/spaces.h"
#include "platform/shell/volumes.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"

namespace browser {

namespace {

namespace detail = foundation::file_path_detail;

const QString kFailure = QStringLiteral("Failure: Path not existed or wrong.");
// Each tree item keeps its full path under this role; an item without one can be neither chosen
// nor opened.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFontPoints = 9;

// The new control belongs to `parent`, which deletes it, so the raw pointers kept by the dialog
// need no clean-up.
template <typename Control>
Control* named(QWidget* parent, const char* name, const QRect& place) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  return control;
}

// The masks of a pattern: one or more separated by ";". A pattern with an
// empty mask, a "/" or a control character is refused: it names no files.
std::optional<QStringList> patternMasks(const QString& pattern) {
  // "*.jpg; *.txt" gives "*.jpg" and "*.txt". "*.jpg;" is refused, since the split leaves an empty
  // last mask, and so is an empty pattern.
  QStringList masks = pattern.split(QLatin1Char(';'));
  for (QString& mask : masks) {
    mask = foundation::trimSpaces(mask);
    if (mask.isEmpty() || mask.contains(QLatin1Char('/'))) return std::nullopt;
    for (const QChar ch : mask) {
      if (ch.unicode() < 0x20) return std::nullopt;
    }
  }
  return masks;
}

bool isReadableFolder(const QString& folder) {
  const QFileInfo info(folder);
  // On a folder the execute permission is the right to reach its entries, so reading alone is not
  // enough.
  return info.isDir() && info.isReadable() && info.isExecutable();
}

QString absoluteFolder(const QString& folder) {
  return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// An entry of a folder; `usable` when its name gives its bytes back (a
// name that is not UTF-8 does not: it would name another entry).
struct Entry {
  QString name;
  bool usable = true;
};
struct Listing {
  std::vector<Entry> folders;
  std::vector<Entry> files;
};

// What the directory entry is, symbolic links not followed: a folder, a
// regular file or anything else.
unsigned char entryType(int folderFd, const dirent& entry) {
  // Some file systems leave the type unknown, and only then is the extra stat call paid for. A
  // symbolic link comes out as DT_LNK here or as DT_UNKNOWN below, and readFolder drops both.
  if (entry.d_type != DT_UNKNOWN) return entry.d_type;
  struct stat st {};
  if (::fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISDIR(st.st_mode)) return DT_DIR;
  return S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
}

void sortByName(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
}

// The folders and regular files of `folder`, dot names included, each kind
// sorted by name without regard to case; nothing for a folder that cannot
// be read. One pass over the entries, which mostly say their own type.
Listing readFolder(const QString& folder) {
  Listing listing;
  // Closes the stream on every way out, exceptions included. The descriptor from dirfd belongs to
  // the stream and must not be closed on its own.
  struct Closer {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, Closer> dir(::opendir(QFile::encodeName(folder).constData()));
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir.get())) {
    const QByteArray raw(entry->d_name);
    if (raw == "." || raw == "..") continue;
    const unsigned char type = entryType(::dirfd(dir.get()), *entry);
    if (type != DT_DIR && type != DT_REG) continue;
    // Decoding and encoding again must return the same bytes; if it doesn't, the entry is still
    // listed but marked as not usable.
    const QString name = QFile::decodeName(raw);
    (type == DT_DIR ? listing.folders : listing.files)
        .push_back({name, QFile::encodeName(name) == raw});
  }
  sortByName(listing.folders);
  sortByName(listing.files);
  return listing;
}

}  // namespace

FormGetPath::FormGetPath() {
  setObjectName(QStringLiteral("FormGetPath"));
  toolkit::form::makeFixedDialog(*this);
  setModal(true);
  buildControls();
}

FormGetPath::~FormGetPath() = default;

void FormGetPath::buildControls() {
  setFixedSize(480, 384);
  m_drive1 = named<QComboBox>(this, "Drive1", QRect(8, 8, 220, 24));
  m_label1 = named<QLabel>(this, "Label1", QRect(240, 8, 90, 24));
  m_label1->setText(QStringLiteral("File Extention"));
  m_combo1 = named<QComboBox>(this, "Combo1", QRect(330, 8, 142, 24));
  m_combo1->setEditable(true);
  // A pattern typed by hand filters the files but is not added to the drop-down list.
  m_combo1->setInsertPolicy(QComboBox::NoInsert);
  m_combo1->setToolTip(QStringLiteral("选择文件类型"));
  m_dir1 = named<QTreeWidget>(this, "Dir1", QRect(8, 40, 220, 240));
  m_dir1->setHeaderHidden(true);
  m_dir1->setRootIsDecorated(false);
  m_dir1->setIndentation(12);
  m_dir1->setUniformRowHeights(true);
  m_file1 = named<QListView>(this, "File1", QRect(240, 40, 232, 240));
  m_fileModel = new QStringListModel(m_file1);
  m_file1->setModel(m_fileModel);
  m_file1->setUniformItemSizes(true);
  m_file1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_label2 = named<QLabel>(this, "Label2", QRect(8, 290, 120, 22));
  m_label2->setText(QStringLiteral("Path Selected:"));
  m_text1 = named<QLineEdit>(this, "Text1", QRect(8, 314, 464, 24));
  m_text1->setToolTip(QStringLiteral("双击左中目录窗口中的目录进行选择，此处为所选结果。"));
  m_text1->installEventFilter(this);
  m_command1 = named<QPushButton>(this, "Command1", QRect(300, 348, 80, 28));
  m_command1->setText(QStringLiteral("&OK"));
  m_command1->setToolTip(QStringLiteral("所选目录完成后返回"));
  m_command2 = named<QPushButton>(this, "Command2", QRect(392, 348, 80, 28));
  m_command2->setText(QStringLiteral("&Cancel"));
  m_command2->setToolTip(QStringLiteral("取消当前的操作"));
  for (QWidget* control : std::initializer_list<QWidget*>{m_label1, m_combo1, m_file1, m_label2,
                                                          m_text1, m_command1, m_command2}) {
    control->setFont(toolkit::form::font(QStringLiteral("Tahoma"), kFontPoints));
  }

  // selectDrive also changes the index. Without the flag, opening a subfolder of a volume would
  // run Drive1_Change and throw the tree back to that volume's root.
  QObject::connect(m_drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_settingDrive) Drive1_Change();
  });
  QObject::connect(m_dir1, &QTreeWidget::itemClicked, this,
                   [this](QTreeWidgetItem* item) { Dir1_Click(item); });
  // The tree is made anew when a folder opens: not while it hands out the
  // item it activated.
  QObject::connect(m_dir1, &QTreeWidget::itemActivated, this,
                   [this](QTreeWidgetItem* item) { Dir1_DblClick(item); });
  QObject::connect(m_combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Change(); });
  // textEdited comes from the user's typing only, not from setText, so writeMessage can fill the
  // box without losing the message it is about to record.
  QObject::connect(m_text1, &QLineEdit::textEdited, this, [this] { m_message.clear(); });
  QObject::connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  QObject::connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void FormGetPath::showModal() {
  setUp();
  toolkit::form::centreOnScreen(*this);
  exec();
}

// Each showing starts as a new picker would: in the process's current
// folder, on its volume, before srcPath moves it.
void FormGetPath::setUp() {
  m_closedByBox = false;
  const toolkit::MainWindow* main = toolkit::mainForm();
  if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  ModPublic::setFormWallPaper(*this, 0);
  pattn = QStringLiteral("*.*");
  // Emptied before the dialog shows, so that leaving with Escape, which runs neither button
  // handler, also gives an empty answer.
  renstr.clear();
  setWindowTitle(titleStr);
  {
    // Adding the first item to an empty combo box makes it current. Unblocked, that would run
    // Combo1_Change and turn the pattern into "*.jpg" before the edit text is set.
    const QSignalBlocker quiet(m_combo1);
    m_combo1->clear();
    for (const char* pattern :
         {"*.jpg", "*.bmp", "*.pcx", "*.txt", "*.doc", "*.pdf", "*.ppt", "*.exe", "*.*"}) {
      m_combo1->addItem(QString::fromLatin1(pattern));
    }
    m_combo1->setEditText(pattn);
  }
  fillDrives();
  QString folder = absoluteFolder(QDir::currentPath());
  if (srcPath.isEmpty()) srcPath = folder;
  // If srcPath is missing but lies on another volume with a readable root, the picker starts at
  // that root. With the current folder on "/" and a missing "/mnt/usb/gone" on a volume at
  // "/mnt/usb", the tree opens at "/mnt/usb". On the same volume it stays in the current folder.
  const QString srcRoot = platform::shell::volumeRootOf(srcPath);
  if (!srcRoot.isEmpty() && srcRoot != platform::shell::volumeRootOf(folder) &&
      isReadableFolder(srcRoot)) {
    folder = srcRoot;
  }
  if (clsFilePath().pathExist(srcPath)) folder = srcPath;
  // When even the fallback folder is gone, the lists are emptied so that nothing from an earlier
  // showing remains.
  if (!setDirPath(folder)) {
    m_dirPath.clear();
    m_dir1->clear();
    m_allFiles.clear();
    filterFiles();
  }
  // The box gets srcPath as given, even when the tree had to open elsewhere, so OK pressed at once
  // returns the caller's own path, trimmed.
  m_text1->setText(srcPath);
  m_message.clear();
  m_command1->setFocus();
}

void FormGetPath::fillDrives() {
  // Filling the box would otherwise select its first volume and run Drive1_Change.
  const QSignalBlocker quiet(m_drive1);
  m_drive1->clear();
  for (const platform::shell::Volume& volume : platform::shell::mountedVolumes()) {
    m_drive1->addItem(platform::shell::volumeCaption(volume), volume.rootPath);
  }
}

void FormGetPath::selectDrive(const QString& root) {
  m_driveRoot = root;
  m_settingDrive = true;
  // findData gives -1 for a root that is not among the listed volumes, which leaves the box with
  // no selection.
  m_drive1->setCurrentIndex(m_drive1->findData(root));
  m_settingDrive = false;
}

// A volume whose root cannot be read leaves the folder where it was, and the
// path box shows that folder.
void FormGetPath::Drive1_Change() {
  const QString root = m_drive1->currentData().toString();
  if (isReadableFolder(root)) setDirPath(root);
  m_text1->setText(m_dirPath);
  m_message.clear();
}

bool FormGetPath::setDirPath(const QString& folder) {
  // Tested before anything is changed, so a refused folder leaves path, drive and lists as they
  // were.
  if (!clsFilePath().pathExist(folder)) return false;
  m_dirPath = absoluteFolder(folder);
  selectDrive(platform::shell::volumeRootOf(m_dirPath));
  Dir1_Change();
  return true;
}

void FormGetPath::Dir1_Change() {
  listFolder();
}

// The chain from the volume's root (from "/" for a folder reached through
// a link) to the shown folder, then the folder's subfolders.
void FormGetPath::listFolder() {
  // This deletes every item, so no item pointer taken before a change of folder may be used after
  // it.
  m_dir1->clear();
  const QString root = m_dirPath.startsWith(m_driveRoot) && !m_driveRoot.isEmpty()
                           ? m_driveRoot
                           : QStringLiteral("/");
  auto* item = new QTreeWidgetItem(m_dir1, {root});
  item->setData(0, kPathRole, root);
  QString path = root;
  // With root "/mnt/usb" and folder "/mnt/usb/a/b", the rest "/a/b" splits into "a" and "b",
  // giving items for "/mnt/usb", "/mnt/usb/a" and "/mnt/usb/a/b". When the folder is the root
  // itself there are no parts, and the root item is the shown one.
  for (const QString& part : m_dirPath.mid(root.size()).split(u'/', Qt::SkipEmptyParts)) {
    path = detail::joinPath(path, part);
    item->setExpanded(true);
    item = new QTreeWidgetItem(item, {part});
    item->setData(0, kPathRole, path);
  }
  QTreeWidgetItem* shown = item;
  QFont bold = m_dir1->font();
  bold.setBold(true);
  shown->setFont(0, bold);

  const Listing listing = readFolder(m_dirPath);
  QList<QTreeWidgetItem*> children;
  for (const Entry& folder : listing.folders) {
    auto* child = new QTreeWidgetItem({folder.name});
    // Without a path the item shows its name, but Dir1_Click and Dir1_DblClick both return on the
    // empty string.
    if (folder.usable) child->setData(0, kPathRole, detail::joinPath(m_dirPath, folder.name));
    children.append(child);
  }
  shown->addChildren(children);
  shown->setExpanded(true);
  m_dir1->setCurrentItem(shown);

  m_allFiles.clear();
  m_allFiles.reserve(qsizetype(listing.files.size()));
  for (const Entry& file : listing.files) m_allFiles.append(file.name);
  filterFiles();
}

void FormGetPath::filterFiles() {
  // An invalid pattern becomes an empty mask list, which matches no file.
  const QStringList masks = patternMasks(pattn).value_or(QStringList());
  // Both masks mean every file and skip the matcher, so a name without a dot, such as "README", is
  // listed under "*.*" too.
  if (masks.contains(QLatin1String("*")) || masks.contains(QLatin1String("*.*"))) {
    m_fileModel->setStringList(m_allFiles);
    return;
  }
  QStringList shown;
  for (const QString& name : m_allFiles) {
    for (const QString& mask : masks) {
      if (detail::matchesFilePattern(name, mask)) {
        shown.append(name);
        // A name that fits several masks is listed once.
        break;
      }
    }
  }
  m_fileModel->setStringList(shown);
}

void FormGetPath::Dir1_Click(QTreeWidgetItem* item) {
  const QString path = item ? item->data(0, kPathRole).toString() : QString();
  if (path.isEmpty()) return;
  m_text1->setText(path);
  m_message.clear();
}

void FormGetPath::Dir1_DblClick(QTreeWidgetItem* item) {
  const QString path = item ? item->data(0, kPathRole).toString() : QString();
  if (path.isEmpty()) return;
  // The path is copied because the item is deleted when the tree is rebuilt. With `this` as
  // context, the queued call is dropped if the dialog is destroyed first.
  QMetaObject::invokeMethod(
      this, [this, path] { setDirPath(path); }, Qt::QueuedConnection);
}

void FormGetPath::Combo1_Change() {
  const QString pattern = m_combo1->currentText();
  // While a pattern is half typed, as in "*.jpg;", the last valid one and its file list stay in
  // force.
  if (!patternMasks(pattern)) return;
  pattn = pattern;
  filterFiles();
}

void FormGetPath::Text1_Enter() {
  try {
    const QString typed = foundation::trimSpaces(m_text1->text());
    if (clsFilePath().pathExist(typed)) {
      setDirPath(typed);
      // With the focus on OK, a second Enter accepts the path.
      m_command1->setFocus();
    } else {
      writeMessage(kFailure);
    }
  } catch (const std::exception& error) {
    writeMessage(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
  }
}

// The path box as typed, even a path that does not exist; only the
// picker's own message, still unchanged, is not a path.
void FormGetPath::Command1_Click() {
  const QString text = m_text1->text();
  // After a failed Enter the box holds the failure text, and OK then returns an empty path. One
  // typed character clears m_message, and from then on the text counts as a path.
  renstr = !m_message.isEmpty() && text == m_message ? QString() : foundation::trimSpaces(text);
  done(QDialog::Accepted);
}

void FormGetPath::Command2_Click() {
  renstr.clear();
  done(QDialog::Rejected);
}

void FormGetPath::writeMessage(const QString& text) {
  m_text1->setText(text);
  m_message = text;
}

QStringList FormGetPath::fileNames() const {
  return m_fileModel->stringList();
}

QStringList FormGetPath::subfolderNames() const {
  QStringList names;
  const QTreeWidgetItem* shown = m_dir1->currentItem();
  for (int i = 0; shown && i < shown->childCount(); ++i) names.append(shown->child(i)->text(0));
  return names;
}

void FormGetPath::closeEvent(QCloseEvent* event) {
  renstr.clear();
  // Tells this exit from Cancel, which also leaves renstr empty; setUp resets the flag.
  m_closedByBox = true;
  QDialog::closeEvent(event);
}

void FormGetPath::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes on losing activation as well, hence the second test. Coming back from another
  // window moves the focus to OK, even if it was in the path box.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_command1->setFocus();
}

bool FormGetPath::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_text1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Text1_Enter();
      // Reporting the key as handled keeps it from the dialog, which would otherwise press its
      // default button and close.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace browser
