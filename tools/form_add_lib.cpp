/*
 * Runs the dialog that adds the files and folders named on the command line to a library, or
 * exports a library to a folder; the option in cmdLine decides which. The first show loads the
 * window: it fills the item list, creates the store and subscribes to its messages, and closing
 * the window undoes this. A Go runs inside m_run and makes this window the store's progress
 * receiver until it ends. m_going marks that span, so that a close asked for meanwhile is put off.
 * Failures while importing or exporting end as text in the status bar.
 */
#include "tools/form_add_lib.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeWidgetItem>
#include <algorithm>
#include <climits>

#include "foundation/c_inifile.h"
#include "foundation/command_line.h"
#include "foundation/file_path_detail.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "foundation/replace_question.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/twips.h"
#include "store/commands/import_into_class.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "store/open_libraries.h"
#include "store/password_prompts.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/ico_format.h"
#include "toolkit/core/icon_resources.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"

namespace tools {
namespace {

const QString kPositionSection = QStringLiteral("FastAddWinPos");
const QString kHistorySection = QStringLiteral("FastAddLibrarysList");
constexpr int kMinSizeTwips = 3000;
constexpr qint16 kHistoryEntries = 20;
constexpr platform::ui::ColorRef kBackColor = 0xFFC0C0;
constexpr platform::ui::ColorRef kWhite = 0xFFFFFF;
// Entry of the background-picture targets for this list.
constexpr int kFileListViewTarget = 3;

using ModUI::cmdLine;

// Command-line item `i` (1 to count); "" outside that range.
QString commandItem(qint32 i) {
  return i >= 1 && i <= cmdLine.count ? cmdLine.items.value(i) : QString();
}

// Collects the readable images of an icon group. An id without a group, or bytes that do not
// parse, give an empty icon.
QIcon iconOfGroup(int id) {
  QIcon icon;
  const std::optional<QByteArray> bytes = toolkit::resources::iconGroup(id);
  toolkit::ico::IconFile group;
  if (!bytes || !group.read(*bytes)) return icon;
  for (int i = 0; i < group.count(); ++i) {
    const QImage image = group.image(i);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// The back colour of a button or an edit field, which Qt paints from roles
// of their own.
void setFieldColor(QWidget& widget, platform::ui::ColorRef color) {
  QPalette palette = widget.palette();
  const QColor c = platform::ui::colorFromOle(color);
  palette.setColor(QPalette::Base, c);
  palette.setColor(QPalette::Button, c);
  widget.setPalette(palette);
}

QPushButton* addButton(QWidget& form, const QString& name, const QString& caption,
                       const QFont& font) {
  auto* button = new QPushButton(caption, &form);
  button->setObjectName(name);
  button->setFont(font);
  // In a dialog, auto-default buttons react to Enter; without this, Enter in the path field could
  // press one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

FormAddLib::FormAddLib() {
  setObjectName(QStringLiteral("FormAddLib"));
  buildControls();
}

FormAddLib::~FormAddLib() = default;

void FormAddLib::setLibname(const QString& name) {
  m_libname = name.isEmpty() ? QStringLiteral("Library") : name;
}

void FormAddLib::setExtname(const QString& ext) {
  m_extname = ext.trimmed();
  // File names are made by plain joining, so the dot has to be part of the value: zib and .zib
  // both become .zib.
  if (!m_extname.startsWith(u'.')) m_extname.prepend(u'.');
}

void FormAddLib::buildControls() {
  using toolkit::form::font;
  setFont(font(QStringLiteral("Tahoma"), 10.5));
  toolkit::form::makeFixedDialog(*this);
  resize(platform::ui::twipsToPixels(QSize(10410, 5880)));

  m_text1 = new QComboBox(this);
  m_text1->setObjectName(QStringLiteral("text1"));
  m_text1->setEditable(true);
  // Entries reach the list through addToHistory, not by Enter in the field.
  m_text1->setInsertPolicy(QComboBox::NoInsert);
  setFieldColor(*m_text1, kBackColor);
  m_text1Box = std::make_unique<toolkit::QtComboBox>(*m_text1);
  m_command1 = addButton(*this, QStringLiteral("Command1"), QStringLiteral("&Library"),
                         font(QStringLiteral("Tahoma"), 9, true));
  setFieldColor(*m_command1, kWhite);
  m_command2 = addButton(*this, QStringLiteral("Command2"), QStringLiteral("&Go"),
                         font(QStringLiteral("Tahoma"), 12));
  m_command3 = addButton(*this, QStringLiteral("Command3"), QStringLiteral("&Quit"),
                         font(QStringLiteral("Tahoma"), 12));
  setFieldColor(*m_command3, kBackColor);

  m_lvw1 = new toolkit::ReportListView(this);
  m_lvw1->setObjectName(QStringLiteral("lvw1"));
  m_lvw1->setFullRowSelect(true);
  m_lvw1->setMultiSelect(false);
  m_lvw1->setHideSelection(false);
  m_lvw1->setLabelEdit(platform::ui::LabelEdit::Manual);
  m_lvw1->addColumnHeader(QStringLiteral("Files and Paths"), 430);
  m_lvw1->addColumnHeader(QStringLiteral("File Number"), 110)
      .setAlignment(platform::ui::ColumnAlignment::Right);
  m_lvw1->addColumnHeader(QStringLiteral("Size(K)"), 110)
      .setAlignment(platform::ui::ColumnAlignment::Right);

  m_statusBar1 = new QStatusBar(this);
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  m_status = new QLabel(m_statusBar1);
  // Paths and names appear as written instead of being read as rich text.
  m_status->setTextFormat(Qt::PlainText);
  m_statusBar1->addWidget(m_status, 1);
  m_progress = new QProgressBar(m_statusBar1);
  m_progress->setObjectName(QStringLiteral("progress"));
  m_progress->setFormat(QStringLiteral("%v / %m"));
  // Wide enough for the count of an import of millions of files in the
  // font found for the window's.
  const int countWidth =
      m_progress->fontMetrics().horizontalAdvance(QStringLiteral("0000000 / 0000000"));
  m_progress->setFixedWidth(countWidth + 4 * m_progress->fontMetrics().averageCharWidth());
  m_progress->hide();
  m_statusBar1->addPermanentWidget(m_progress);
  // Quit and the close box stop a Go; the window has no Stop button.
  m_runControls = std::make_unique<toolkit::CommandRunControls>(
      [this](int, const QString& text) { m_status->setText(text); }, m_progress);
  m_run = std::make_unique<toolkit::CommandRun>(*m_runControls);
  m_runControls->connectStop(*m_run, this);
  // Passes a stop on to the store, which may be in the middle of a long import. Before load and
  // after unload there is no store to tell.
  m_stopStore = m_run->stopRequests.subscribe([this] {
    if (m_scbook) m_scbook->requestStop();
  });

  auto* top = new QHBoxLayout;
  top->addWidget(m_text1, 1);
  top->addWidget(m_command1);
  top->addWidget(m_command2);
  top->addWidget(m_command3);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(4, 4, 4, 0);
  form->addLayout(top);
  form->addWidget(m_lvw1, 1);
  form->addWidget(m_statusBar1);

  QObject::connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  QObject::connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  QObject::connect(m_command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

// The load steps; a step that fails does not stop the ones after it.
void FormAddLib::load() {
  // A window shown again after being hidden gets another show event; the steps run once until
  // unload clears the flag.
  if (m_loaded) return;
  m_loaded = true;
  const auto step = [](const auto& run) {
    try {
      run();
    } catch (const std::exception&) {
      // The window opens with what the other steps did.
    }
  };
  step([&] {
    if (m_extname.isEmpty()) m_extname = QStringLiteral(".zib");
    m_isEnd = true;
  });
  step([&] {
    setWindowIcon(iconOfGroup(toolkit::resources::kAddExportIconGroup));
    // Lifts the size limits while the stored position is applied; the size is fixed again below.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (cini) {
      cini->setSection(kPositionSection);
      cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
    }
    // A fixed border: the size it opened with is the size it keeps.
    setFixedSize(size());
  });
  step([&] {
    if (m_libname.isEmpty()) m_libname = QStringLiteral("Library");
  });
  step([&] {
    // Set from the option once per load, this flag later steers the file picker, the overwrite
    // question and whether the target is created or has to exist.
    m_newZib = cmdLine.opt.toLower() == u"n";
    setWindowTitle(m_newZib ? QStringLiteral("Add to a New Library")
                            : QStringLiteral("Add to a Old Library"));
    ModPublic::setFormWallPaper(*this, 0);
  });
  step([&] { Moddrawback::setStatusBarBackColor(*m_statusBar1, kBackColor); });
  step([&] {
    if (cini) m_filePath.comboLoadFromIni(*m_text1Box, *cini, kHistorySection);
    // For an export the field names the target folder, otherwise the library file.
    m_text1Box->setText(cmdLine.opt.toLower() == u"x" ? defaultExportPath() : defaultLibraryFile());
  });
  step([&] {
    m_scbook = store::makeLibrary();
    // The store gets this id, and scbook_showMsg compares it with the hwnd of a message to pick
    // out this window's texts.
    m_windowId = platform::ui::windowId(this);
    m_scbook->setIhwnd(m_windowId);
    m_showMsg =
        m_scbook->showMsg.subscribe([this](qint32 hwnd, const QString& sMsg, bool& handled) {
          scbook_showMsg(hwnd, sMsg, handled);
        });
  });
  step([&] { fillPathList(); });
  step([&] { layListWallPaper(); });
}

void FormAddLib::unload() {
  // The dialog can be finished without having been shown; then there is nothing to save or close.
  if (!m_loaded) return;
  m_loaded = false;
  if (cini) {
    cini->setSection(kPositionSection);
    cini->SaveFormPosition(this);
  }
  m_newZib = false;
  if (cini) m_filePath.comboSaveToIni(*m_text1Box, *cini, kHistorySection);
  // Dropped before the store is closed, so a message sent while closing no longer reaches this
  // window.
  m_showMsg = {};
  if (m_scbook) m_scbook->closeDB();
  m_scbook.reset();
}

void FormAddLib::showEvent(QShowEvent* event) {
  // Loaded ahead of the base handler, so the window appears with its position and list in place.
  load();
  QDialog::showEvent(event);
}

// Closing while a Go runs stops it; the window closes once it has ended.
void FormAddLib::done(int result) {
  if (m_going) {
    m_isEnd = true;
    // The later close leads back into this method with m_going false, and then takes the path
    // below.
    m_run->deferClose([this] { close(); });
    return;
  }
  unload();
  QDialog::done(result);
}

// A library item would be its own default target: it gets a free name
// beside it instead.
QString FormAddLib::defaultLibraryFile() const {
  if (cmdLine.count < 1) return {};
  const QString item = m_filePath.justPath(commandItem(1));
  // Named after the first item: its folder, its title and the extension set for this window.
  const QString file =
      m_filePath.getFilePathName(item) + m_filePath.getFileTitleName(item) + m_extname;
  if (itemHolding(file).isEmpty()) return file;
  return m_filePath.getNewFileNameByNum(file);
}

// Looks for an item that is the target file itself or a folder around it, and returns the first
// one found; an empty text means the target is clear of the items.
QString FormAddLib::itemHolding(const QString& target) const {
  for (qint32 i = 1; i <= cmdLine.count; ++i) {
    const QString item = m_filePath.justPath(commandItem(i));
    if (foundation::file_path_detail::sameFileOnDisk(target, item)) return item;
    if (m_filePath.pathExist(item) && foundation::file_path_detail::liesInFolder(target, item)) {
      return item;
    }
  }
  return {};
}

QString FormAddLib::defaultExportPath() const {
  if (cmdLine.count < 1) return {};
  // Proposes the folder the first item lies in, so an export lands beside the library unless the
  // field is changed.
  return m_filePath.justPath(m_filePath.getFilePathName(m_filePath.justPath(commandItem(1))));
}

// One row per item, then "Total" when any file was counted. Counts and sizes
// are summed in 64 bits, so a folder of 2 GiB or more shows in full.
void FormAddLib::fillPathList() {
  m_lvw1->clear();
  // Counts item rows without the total row, which is how the import loop knows where to end. A
  // file and a folder counted as 3 files give 2 item rows and a file sum of 4.
  m_itemRows = 0;
  m_fileSum = 0;
  double bytes = 0;
  const auto addRow = [this](const QString& text, qint64 files, double size) {
    platform::ui::ListItem& row = m_lvw1->add(m_lvw1->count() + 1, QString(), text);
    row.setSubItem(1, QString::number(files));
    row.setSubItem(2, m_filePath.lenKstrDbl(size));
  };
  for (qint32 i = 1; i <= cmdLine.count; ++i) {
    const QString path = commandItem(i);
    qint64 files = 1;
    double size = 0;
    // An item that is not an existing file is counted through the folder functions.
    if (m_filePath.fileExist(path)) {
      size = static_cast<double>(QFileInfo(path).size());
    } else {
      files = m_filePath.pathTotalsubFiles(path);
      size = m_filePath.pathTotalSize(path);
    }
    addRow(path, files, size);
    ++m_itemRows;
    m_fileSum += files;
    bytes += size;
  }
  if (m_fileSum > 0) addRow(QStringLiteral("Total"), m_fileSum, bytes);
}

// Painted at once; while a Go runs, at the command run's turns: it shows a
// text for every book, and painting each would cost more than the book.
void FormAddLib::showStatus(const QString& text) {
  // A failure to show a text is swallowed: this is called from catch blocks, where a second
  // exception would escape the handler.
  try {
    m_run->showText(text, 1);
  } catch (const std::exception&) {
  }
}

// The picture chosen for the file list, whether that target is switched on
// or not; none chosen gives a random one.
void FormAddLib::layListWallPaper() {
  ModPublic::setListviewWallPaper(*m_lvw1, ModPublic::kScalePixels,
                                  ModPublic::backPicTargets[kFileListViewTarget].pictureID);
}

void FormAddLib::Command1_Click() {
  const toolkit::CommandRun::Scope busy(*m_run);
  if (!busy.entered()) return;
  try {
    const QString title = (m_newZib ? QStringLiteral("Please select a new ")
                                    : QStringLiteral("Please select a old ")) +
                          m_libname + QStringLiteral(" file.");
    // A new library's existing file gets this window's own question below.
    const foundation::OwnReplaceQuestion ownQuestion;
    const QString path =
        m_filePath.getAfile(m_commonDialog1, title, !m_newZib, QString(), ModPublic::libFileFilter);
    // Three cases: for a new library an existing file is kept as the choice only after a yes,
    // which has also deleted it; a name not in use is taken as it is; an old library has to exist,
    // otherwise the field is cleared.
    if (m_newZib && m_filePath.fileExist(path)) {
      const QString question =
          m_libname + u'<' + path + QStringLiteral("> existed, want overwrite it?");
      m_text1Box->setText(overwriteAsked(path, question) ? path : QString());
    } else if (m_newZib) {
      m_text1Box->setText(path);
    } else {
      m_text1Box->setText(m_filePath.fileExist(path) ? path : QString());
    }
    const QString target = m_text1Box->text();
    // A refused or missing choice leaves the field empty and stays out of the history.
    if (!target.isEmpty()) addToHistory(target);
  } catch (const std::exception& e) {
    showStatus(platform::formatFailure(QStringLiteral("error"), e));
  }
}

void FormAddLib::Command2_Click() {
  // The work happens inside m_run, whose stop flag the import loop and stopAsked read. An option
  // other than a, n or x does nothing.
  m_run->run([this] {
    const QString opt = cmdLine.opt.toLower();
    if (opt == u"a" || opt == u"n") {
      addToLibrary();
    } else if (opt == u"x") {
      if (cmdLine.count < 1) {
        showStatus(m_libname + QStringLiteral(" is not selected yet."));
      } else {
        exportLibrary(commandItem(1), m_text1Box->text().trimmed());
      }
    }
  });
}

void FormAddLib::Command3_Click() {
  m_isEnd = true;
  // During a Go this ends in done, which puts the closing off until the run has ended.
  close();
}

// Returns an empty text on success, otherwise the reason to show. After a failed password check
// the library may still be open in m_scbook; closeLeftOpen deals with that at the next Go.
QString FormAddLib::openLibrary(const QString& path) {
  try {
    if (!m_scbook->isVORNFile(path))
      return path + QStringLiteral(" is not a ") + m_libname + QStringLiteral(" file.");
    if (!m_scbook->openDB(path)) {
      ModUI::writeLog(m_scbook->lastError());
      return path + QStringLiteral(" can not be opened.");
    }
    qint32 root = 1;
    if (!ModPublic::checkRSpassword(*m_scbook, root, QString()))
      return QStringLiteral("Password check failure.");
    return {};
  } catch (const std::exception& e) {
    return platform::formatFailure(QStringLiteral("open error"), e);
  }
}

bool FormAddLib::overwriteAsked(const QString& path, const QString& question) {
  // Linux would delete a library that a store of this program holds open.
  if (store::isLibraryOpen(path)) {
    showStatus(QStringLiteral("Library <") + path + QStringLiteral("> is open, can't be changed."));
    return false;
  }
  if (ModPublic::askMsgBox(question, platform::ui::vbYesNo, QStringLiteral("NOTE"), 0, this) !=
      platform::ui::vbYes)
    return false;
  // A yes deletes the file at once. The result reports the answer, not the deletion, so
  // checkTargetLibrary looks again whether the file is gone.
  m_filePath.delFile(path, true);
  return true;
}

// The result also settles which message is seen: Open means the reason is already in the status
// bar, NotReady lets addToLibrary write its general failure text, and Ready means the target
// exists or was just created and can be opened next.
FormAddLib::Target FormAddLib::checkTargetLibrary() {
  const QString target = m_text1Box->text().trimmed();
  if (target.isEmpty()) {
    showStatus(m_libname + QStringLiteral(" is not assigned."));
    return Target::NotReady;
  }
  if (!m_newZib) return m_filePath.fileExist(target) ? Target::Ready : Target::NotReady;
  // A new library made over an item, or inside a folder item, would delete
  // or import what it is made from.
  if (const QString item = itemHolding(target); !item.isEmpty()) {
    showStatus(m_libname + u'<' + target + QStringLiteral("> is or lies in the item <") + item +
               QStringLiteral("> to add; please choose another."));
    return Target::Open;
  }
  if (m_filePath.fileExist(target)) {
    const QString question = m_libname + u'<' + target + QStringLiteral(">existed, overwrite it?");
    // Asking for the open state again tells two refusals apart: a library in use has its message
    // already, a no has none.
    if (!overwriteAsked(target, question))
      return store::isLibraryOpen(target) ? Target::Open : Target::NotReady;
    if (m_filePath.fileExist(target)) return Target::NotReady;
  }
  return m_scbook->createBookMDB(target) ? Target::Ready : Target::NotReady;
}

// Has to run before the target is checked: a library this window left open after a failed Go would
// otherwise count as in use and could not be overwritten.
void FormAddLib::closeLeftOpen() {
  if (m_scbook->openOK()) m_scbook->closeDB();
}

void FormAddLib::addToLibrary() {
  closeLeftOpen();
  switch (checkTargetLibrary()) {
    case Target::Ready:
      break;
    case Target::NotReady:
      showStatus(QStringLiteral("Check ") + m_libname + QStringLiteral(" failure."));
      return;
    case Target::Open:
      return;
  }
  const QString target = m_text1Box->text().trimmed();
  const QString reason = openLibrary(target);
  if (!reason.isEmpty()) {
    showStatus(QStringLiteral("Open ") + m_libname + QStringLiteral(" failure -- ") + reason);
    return;
  }
  try {
    const platform::ui::WaitCursorScope wait;
    m_going = true;
    // The receiver set before is kept, since this window's progress methods pass their calls on to
    // it. The guard puts it back, also when an import throws.
    m_outerProgress = m_scbook->setProgress(this);
    const auto ended = qScopeGuard([this] {
      m_going = false;
      m_scbook->setProgress(m_outerProgress);
    });
    // The total was counted when the list was filled, so files that came or went since are not
    // reflected.
    startProgress(m_fileSum);
    qint32 sum = 0;
    // Set back for this Go; importPath and importFile add to these counts, and the closing text
    // reports the sums.
    m_emptyLeftOut = 0;
    m_specialLeftOut = 0;
    // The summary row is known by its place, so an item named "Total" is
    // imported like any other.
    for (int row = 1; row <= m_itemRows && !m_run->stopRequested(); ++row) {
      platform::ui::ListItem* item = m_lvw1->item(row);
      if (item == nullptr) break;
      item->setSelected(true);
      m_lvw1->scrollToItem(item);
      const QString path = item->text();
      // Looked up again at import time; an item that has gone since the list was filled is passed
      // over.
      if (m_filePath.pathExist(path)) {
        sum += importPath(path);
      } else if (m_filePath.fileExist(path)) {
        sum += importFile(path);
      }
    }
    // A run stopped between items comes through here too and reports what was stored up to then.
    m_scbook->closeDB();
    showStatus(store::importedText(sum, m_emptyLeftOut, m_specialLeftOut));
    addToHistory(target);
  } catch (const std::exception& e) {
    // The library stays open until the next Go or the window closes.
    showStatus(platform::formatFailure(QStringLiteral("importing error"), e));
  }
}

// Catches its own failures and returns 0, so one failing folder does not end the loop over the
// items.
qint32 FormAddLib::importPath(const QString& path) {
  try {
    showStatus(QString());
    const platform::ui::WaitCursorScope wait;
    if (path.isEmpty()) {
      showStatus(QStringLiteral("Path is not right."));
      return 0;
    }
    showStatus(QStringLiteral("Importing Path <") + path + QStringLiteral(">......"));
    QString folder = path;
    // The 1 is the id of the root class, so the folder is imported at the top of the library.
    const store::FolderImport imported =
        m_scbook->importFolder(folder, QStringLiteral("*"), 1, false);
    m_emptyLeftOut += imported.emptyLeftOut;
    m_specialLeftOut += imported.specialLeftOut;
    showStatus(
        store::importedText(imported.stored, imported.emptyLeftOut, imported.specialLeftOut));
    return imported.stored;
  } catch (const std::exception& e) {
    showStatus(platform::formatFailure(QStringLiteral("importing error"), e));
    return 0;
  }
}

// Does for a single file what importPath does for a folder, under the root class too; of the
// left-out counts it adds just the one for empty files.
qint32 FormAddLib::importFile(const QString& file) {
  try {
    showStatus(QString());
    const platform::ui::WaitCursorScope wait;
    const store::ImportedFiles imported =
        store::importIntoClass(*m_scbook, nullptr, 1, {file}, false, *m_run);
    m_emptyLeftOut += imported.emptyLeftOut;
    showStatus(store::importedText(imported.count, imported.emptyLeftOut));
    return imported.count;
  } catch (const std::exception& e) {
    showStatus(platform::formatFailure(QStringLiteral("importing error"), e));
    return 0;
  }
}

void FormAddLib::exportLibrary(const QString& library, const QString& folder) {
  closeLeftOpen();
  const QString reason = openLibrary(library);
  if (!reason.isEmpty()) {
    showStatus(QStringLiteral("error: ") + reason);
    return;
  }
  const QString failure = m_libname + u'<' + library + QStringLiteral("> exporting to ") + folder +
                          QStringLiteral(" failure.");
  try {
    if (!m_filePath.pathExist(folder)) m_filePath.createPath(folder);
    // Tested again after the attempt to create it, because this is what shows whether the folder
    // is really there.
    if (!m_filePath.pathExist(folder)) {
      showStatus(QStringLiteral("Folder can not be created."));
      return;
    }
    // A folder that takes no file would export nothing and report it as a
    // success.
    if (!QFileInfo(folder).isWritable()) {
      showStatus(failure);
      return;
    }
    const platform::ui::WaitCursorScope wait;
    m_going = true;
    m_outerProgress = m_scbook->setProgress(this);
    const auto ended = qScopeGuard([this] {
      m_going = false;
      m_scbook->setProgress(m_outerProgress);
    });
    // leftOut adds to this while the export runs, so it has to start at 0.
    m_leftOut = 0;
    IdArray books;
    // The return value serves as the progress total; the id list is there because the call fills
    // one.
    startProgress(m_scbook->getAllNRSubID(1, books));
    showStatus(QStringLiteral("Exporting <") + m_scbook->BTByID(1) + QStringLiteral("> to path  ") +
               folder + QStringLiteral(" ......"));
    QString into = folder;
    const qint32 n = m_scbook->saveToFileLX(1, into);
    QString done = QString::number(n) + QStringLiteral(" files exported.");
    if (m_leftOut > 0) done += u' ' + store::leftOutText(m_leftOut, QStringLiteral("books"));
    showStatus(done);
    addToHistory(library);
    m_scbook->closeDB();
  } catch (const std::exception&) {
    showStatus(failure);
  }
}

void FormAddLib::addToHistory(const QString& path) {
  m_filePath.comboAddItem(*m_text1Box, path, kHistoryEntries);
}

void FormAddLib::startProgress(qint64 total) {
  // The bar counts in int and gets at least one step: 0 files give a total of 1, and 3,000,000,000
  // is cut to 2,147,483,647.
  m_run->showProgress(static_cast<int>(std::clamp<qint64>(total, 1, INT_MAX)));
}

// Tells the receiver that was in place before first, then moves this window's bar. A report of 0
// steps leaves the bar alone but still gives the command run its turn.
void FormAddLib::stepsDone(int steps) {
  if (m_outerProgress) m_outerProgress->stepsDone(steps);
  if (steps > 0) m_run->setProgress(m_run->progressValue() + steps);
  m_run->turn();
}

void FormAddLib::leftOut(int books) {
  if (m_outerProgress) m_outerProgress->leftOut(books);
  // Summed here for the closing text of an export.
  m_leftOut += books;
}

void FormAddLib::status(const QString& text) {
  if (m_outerProgress) m_outerProgress->status(text);
  showStatus(text);
}

bool FormAddLib::stopAsked() {
  // Either side can stop the work: this window's run or the receiver that was in place before.
  return m_run->stopRequested() || (m_outerProgress != nullptr && m_outerProgress->stopAsked());
}

// Only texts for this window.
void FormAddLib::scbook_showMsg(qint32 hwnd, const QString& sMsg, bool& handled) {
  // Returns with handled untouched, which leaves the text to other subscribers.
  if (hwnd != m_windowId) return;
  showStatus(sMsg);
  handled = true;
}

}  // namespace tools
