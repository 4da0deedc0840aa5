/*
 * Fills two pages of either bulk window, one that turns HTM pages into text and one that replaces
 * strings in text files, and connects their buttons to the window's engine. The same build
 * functions serve both windows, with a flag that picks the captions and leaves out what only the
 * file window has, while the click handlers are written separately for each. A search button fills
 * a list, and the action buttons pass that list to the engine's doSelected inside the window's
 * runDo. Each window has one static state struct that the handlers capture by reference, so the
 * controls must be built and stored there before the handlers are connected.
 */
#include "bulk/ui/convert_replace_tabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "bulk/convert_replace.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "bulk/ui/tab_controls.h"
#include "foundation/cls_file_path.h"
#include "foundation/replace_question.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/form_basics.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"

namespace bulk::ui {
namespace {

using tab::lowerLevels;
using tab::pick;

// The lists used here are numbered one below their tabs: tab 11 works on list 10 and tab 12 on
// list 11. Passing a tab number to lvws would reach another tab's list.
constexpr int kConvertTab = 11;
constexpr int kReplaceTab = 12;
constexpr int kConvertList = 10;
constexpr int kReplaceList = 11;

// Places of the two pages' controls, in twips.
constexpr int kMargin = 120;
constexpr int kRow1 = 120;
constexpr int kRow2 = 560;
constexpr int kRowHeight = 315;
constexpr int kButtonWidth = 1200;
constexpr int kCol2 = 2400;
constexpr int kCol3 = 4100;
// The button columns are 1780 twips apart (120, 1900, 3680 and so on), so a button wider than that
// runs into a neighbour in the next column.
constexpr int kButtons1 = 120;
constexpr int kButtons2 = 1900;
constexpr int kButtons3 = 3680;
constexpr int kButtons4 = 5460;
constexpr int kButtons5 = 7240;
// Tab 12: the definitions box above, its buttons, then the list below.
constexpr int kDefinitionsTop = 420;
// The box ends at 420 + 2100 = 2520, just above the hint row at 2620. The rows below are fixed
// numbers too, so a taller box means moving each of them down by the same amount.
constexpr int kDefinitionsHeight = 2100;
constexpr int kHintRow = 2620;
constexpr int kReplaceButtons = 3000;
constexpr int kReplaceInfoRow = 3420;
constexpr int kReplaceListTop = 3840;

const QString kDefinitionsFilter = QStringLiteral("Text File(*.txt)|*.txt");

// The controls of the two tabs; the file window's alone are null in the
// library window and the other way round.
struct Controls {
  QLineEdit* typeFilter = nullptr;    // Text27
  QCheckBox* convertLower = nullptr;  // Check13
  // Only this box, its picker button and deletePages are left null, and only in the library
  // window; the other pointers are set for both windows.
  QLineEdit* destination = nullptr;   // Text28
  QPushButton* pickDestination = nullptr;
  QCheckBox* deletePages = nullptr;  // Check14
  QPushButton* convertSearch = nullptr;
  QPushButton* convert = nullptr;
  toolkit::RichTextBox* definitions = nullptr;  // Text26
  QCheckBox* replaceLower = nullptr;            // Check12
  QPushButton* load = nullptr;
  QPushButton* save = nullptr;
  QPushButton* replaceSearch = nullptr;
  QPushButton* replace = nullptr;
  QPushButton* removeBlank = nullptr;
};

// Creates the page's controls and stores their pointers in c without connecting anything. The lib
// flag is true for the library window, whose page has no destination folder and no option to
// delete the sources.
void buildConvertTab(BulkForm& f, bool lib, Controls& c) {
  c.typeFilter = tab::textBox(f, kConvertTab, "Text27", "Limited To:", "htm", kMargin, kRow1);
  c.convertLower = tab::checkBox(f, kConvertTab, "Check13", lowerLevels(lib), true, kCol2, kRow1);
  if (!lib) {
    c.convertLower->setToolTip(QStringLiteral("Include sub path when do search files"));
    c.destination =
        tab::textBox(f, kConvertTab, "Text28", "Des Path:", "", kCol3, kRow1, 900, 4000);
    // The button starts at 4100 + 4950 = 9050 twips, 50 past the 9000 that kCol3 and the 900 and
    // 4000 given to the destination box add up to.
    c.pickDestination = tab::button(f, kConvertTab, "Command20", "...", "Select destination path",
                                    kCol3 + 4950, kRow1, 500);
    c.deletePages = tab::checkBox(f, kConvertTab, "Check14", "Del src Files", false, kCol3, kRow2);
  }
  c.convertSearch =
      tab::button(f, kConvertTab, "Command15", pick(lib, "Search Type", "Search Files"),
                  pick(lib, "Search with limited type", "Search files by Assigned extension"),
                  kButtons1, kRow2);
  c.convert = tab::button(
      f, kConvertTab, "Command31", pick(lib, "Convert HTM To TXT", "Do Convert"),
      pick(lib, "convert HTM doc to txt docs inside lib", "Do convert Htm file to text file in OS"),
      kButtons2, kRow2, 2000);
  // Command36 is numbered neither by tab nor by list: index 3 serves tab 11 and index 1 serves tab
  // 12. The button already exists in the window, so only its tip is set here.
  f.Command36(3)->setToolTip(
      pick(lib, "Select All records in listview", "Select all records in listview"));
}

// The definitions box fills the page's upper part and the list its lower.
void buildReplaceTab(BulkForm& f, bool lib, Controls& c) {
  QWidget& page = f.tabPage(kReplaceTab);
  // The page's size as the frame lays its lists out.
  const int w = platform::ui::pixelsToTwips(f.SSTab1().width()) - 60;
  // The size is read once, while the page is built, so SSTab1 must already have its size when the
  // tabs are added.
  const int h = platform::ui::pixelsToTwips(f.SSTab1().height()) - 420;
  auto* label = toolkit::form::addControl<QLabel>(page, QStringLiteral("LabelText26"), kMargin,
                                                  kRow1, 3000, kRowHeight);
  label->setText(pick(lib, "Src and Replace Str:", "src and Replace:"));
  c.definitions = toolkit::form::addControl<toolkit::RichTextBox>(
      page, QStringLiteral("Text26"), kMargin, kDefinitionsTop, w - 2 * kMargin,
      kDefinitionsHeight);
  // A scroll bar that is always there keeps the width for the text the same, however many
  // definitions are entered.
  c.definitions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* hint = toolkit::form::addControl<QLabel>(page, QStringLiteral("Label40"), kMargin, kHintRow,
                                                 5000, kRowHeight);
  // The doubled backslash is C++ escaping; the label shows the separator as \#/.
  hint->setText(QStringLiteral("demo: separate src and replace string with '\\#/'"));
  c.replaceLower = tab::checkBox(f, kReplaceTab, "Check12", lowerLevels(lib), true, 5400, kHintRow);
  if (!lib) c.replaceLower->setToolTip(QStringLiteral("Include sub path when do search files"));
  c.load = tab::button(f, kReplaceTab, "Command19", "Load Defines",
                       "Import defines of source and replace strings to the textbox", kButtons1,
                       kReplaceButtons);
  c.save = tab::button(f, kReplaceTab, "Command18", "Save defines",
                       "Export defines of source and replace strings in the textbox to a file",
                       kButtons2, kReplaceButtons);
  c.replaceSearch =
      tab::button(f, kReplaceTab, "Command17", pick(lib, "Search Txt Doc", "Search Files"),
                  pick(lib, "", "Search files by Assigned extension"), kButtons3, kReplaceButtons);
  c.replace = tab::button(f, kReplaceTab, "Command32", "Do Replace",
                          pick(lib, "do context replacement of selected docs inside lib",
                               "Do replace selcted files in OS"),
                          kButtons4, kReplaceButtons);
  c.removeBlank =
      tab::button(f, kReplaceTab, "Command50", pick(lib, "Remove Null Lines", "Do Del Null Lines"),
                  pick(lib, "Remove null lines inside selected docs",
                       "Do delete null lines of selected files in OS"),
                  kButtons5, kReplaceButtons);
  QPushButton* selectAll = f.Command36(1);
  selectAll->setToolTip(
      pick(lib, "Select all records in listview(to do replace)", "Select all records in listview"));
  // Aligned to the right edge: with w at 10000 the button starts at 10000 - 1200 - 120 = 8680.
  toolkit::form::placeTwips(*selectAll, w - kButtonWidth - kMargin, kReplaceInfoRow, kButtonWidth,
                            kRowHeight);
  // Text35 can return null, so the info box is moved only if there is one.
  if (QLineEdit* info = f.Text35(7)) {
    toolkit::form::placeTwips(*info, kMargin, kReplaceInfoRow, 3000, kRowHeight);
  }
  // The list gets the height that is left: with h at 7000 that is 7000 - 3840 - 120 = 3040 twips.
  // An h below 3960 would make it negative.
  toolkit::form::placeTwips(f.lvws(kReplaceList), kMargin, kReplaceListTop, w - 2 * kMargin,
                            h - kReplaceListTop - kMargin);
}

Controls build(BulkForm& f, bool lib) {
  Controls c;
  buildConvertTab(f, lib, c);
  buildReplaceTab(f, lib, c);
  return c;
}

// What both windows keep for the definitions buttons while they live.
struct Definitions {
  // Loading and saving each have their own dialog and last file, so choosing a file in one does
  // not change where the other starts.
  CommonDialog loadDialog;
  CommonDialog saveDialog;
  QString lastLoaded;
  QString lastSaved;
};

// "Load Defines": the box takes the chosen file's text; cancel or a file
// that is gone leaves it.
void loadDefinitions(Definitions& d, toolkit::RichTextBox& box, const QString& lastFolder) {
  clsFilePath fp;
  // The starting point is the file loaded last, then the caller's folder, then the program's
  // folder. The library window passes an empty folder, so its first load starts at the program's
  // folder.
  QString start = d.lastLoaded;
  if (start.isEmpty()) start = lastFolder.isEmpty() ? platform::locations::appPath() : lastFolder;
  const QString file =
      fp.getAfile(d.loadDialog, QStringLiteral("Please Select Replacement Definitation File."),
                  true, start, kDefinitionsFilter);
  if (file.isEmpty()) return;
  // Remembered before the file is looked for, so the next dialog starts from this choice even if
  // the file turned out to be gone.
  d.lastLoaded = file;
  if (fp.fileExist(file)) box.setText(fp.loadTxtFile(file));
}

// "Save defines": an existing file is replaced, atomically, only after a Yes.
void saveDefinitions(Definitions& d, const toolkit::RichTextBox& box) {
  clsFilePath fp;
  const QString start = d.lastSaved.isEmpty() ? platform::locations::appPath() : d.lastSaved;
  // The question below is this command's own.
  const foundation::OwnReplaceQuestion ownQuestion;
  const QString file = fp.getAfile(
      d.saveDialog, QStringLiteral("Please Select A file to Save Replacement Definations."), false,
      start, kDefinitionsFilter);
  if (file.isEmpty()) return;
  // Also kept when the question below is answered No, so the next save starts from the same name.
  d.lastSaved = file;
  // The existence test comes first, so a new file is written without a question. An answer other
  // than Yes leaves the existing file untouched.
  if (fp.fileExist(file) && platform::ui::prompter().msgBox(
                                QStringLiteral("File Exist, Overwrited?"), platform::ui::vbYesNo,
                                QStringLiteral("Note")) != platform::ui::vbYes) {
    return;
  }
  fp.saveTxtFile(file, box.Text());
}

// ---- The library window ----

struct LibraryState {
  Form批量修改书库* form = nullptr;
  Controls c;
  Definitions definitions;
};

// Each handler reaches the form and the controls through s when it is clicked, so it sees the
// boxes as they stand then. That is why s must outlive the buttons, and why s.form and s.c must be
// set before this call.
void connectLibrary(LibraryState& s) {
  Form批量修改书库& f = *s.form;
  const Controls& c = s.c;
  tab::onClick(f, c.convertSearch, [&s] {
    Form批量修改书库& form = *s.form;
    const qint32 cls = form.selectedClassID();
    // With no class there is nothing to search, and the list keeps its rows.
    if (cls == 0) return;
    platform::ui::WaitCursorScope wait;
    // Only a negative result counts as a failure and shows the engine's last error; a search that
    // finds nothing returns quietly.
    if (searchPagesToConvert(form.engine(), form.lvws(kConvertList), cls,
                             tab::trimmed(s.c.typeFilter), s.c.convertLower->isChecked()) < 0) {
      form.showStatus(QStringLiteral("error: ") + form.engine().lastError());
    }
  });
  tab::onClick(f, c.convert, [&s] {
    s.form->runDo(
        [&] {
          return s.form->engine().doSelected(s.form->lvws(kConvertList), LibraryBulk::opHtmToTxt);
        },
        QStringLiteral(" docs converted."));
  });
  tab::onClick(f, c.replaceSearch, [&s] {
    Form批量修改书库& form = *s.form;
    platform::ui::WaitCursorScope wait;
    // The columns are set before the class is tested, so a click with no class selected still
    // switches the list to the plain layout.
    form.engine().setupColumns(form.lvws(kReplaceList), Layout::Plain);
    const qint32 cls = form.selectedClassID();
    if (cls == 0) return;
    searchTextBooks(form.engine(), form.lvws(kReplaceList), cls, s.c.replaceLower->isChecked());
  });
  tab::onClick(f, c.load, [&s] { loadDefinitions(s.definitions, *s.c.definitions, QString()); });
  tab::onClick(f, c.save, [&s] { saveDefinitions(s.definitions, *s.c.definitions); });
  tab::onClick(f, c.replace, [&s] {
    s.form->runDo(
        [&] {
          store::Library* store = s.form->cbook();
          // Without an open store the run ends with a count of 0, before the new rules reach the
          // engine.
          if (store == nullptr) return 0;
          // The store keeps these as its rules until they are set again; the
          // engine applies them.
          store->setSrcRep(s.c.definitions->Text());
          // Must come before doSelected, or the run would work with the rules of an earlier click.
          s.form->engine().replacements().srcRep(s.c.definitions->Text());
          return s.form->engine().doSelected(s.form->lvws(kReplaceList), LibraryBulk::opReplace);
        },
        QStringLiteral(" docs replaced."));
  });
  tab::onClick(f, c.removeBlank, [&s] {
    s.form->runDo(
        [&] {
          // Uses the same list as the replacement, so one search serves both commands. The
          // definitions box plays no part here.
          return s.form->engine().doSelected(s.form->lvws(kReplaceList),
                                             LibraryBulk::opDelNullLines);
        },
        QStringLiteral(" docs replaced."));
  });
}

// ---- The file window ----

struct FileState {
  Form批量处理文件* form = nullptr;
  Controls c;
  Definitions definitions;
};

// Lets the user choose the destination, starting at the typed folder if it exists and otherwise at
// the text of the source box. The choice also becomes the window's last folder, from which the
// source picker and the first "Load Defines" may later start.
void pickDestinationFolder(FileState& s) {
  Form批量处理文件& form = *s.form;
  const clsFilePath& fp = form.engine().filePath();
  const QString typed = tab::trimmed(s.c.destination);
  const QString start = fp.pathExist(typed) ? typed : form.text1().currentText();
  const QString folder =
      Modtree3::browseForPath(platform::ui::windowId(&form),
                              QStringLiteral("Please select a path to save refults."), start);
  // An empty result means that no folder was chosen, so the box and the last folder stay as they
  // are.
  if (folder.isEmpty()) return;
  s.c.destination->setText(folder);
  form.setLastFolder(folder);
  if (!fp.pathExist(folder)) form.showStatus(QStringLiteral(" path is not exist."));
}

void connectFiles(FileState& s) {
  Form批量处理文件& f = *s.form;
  const Controls& c = s.c;
  tab::onClick(f, c.pickDestination, [&s] { pickDestinationFolder(s); });
  tab::onClick(f, c.convertSearch, [&s] {
    Form批量处理文件& form = *s.form;
    const QString folder = form.sourceFolder();
    if (folder.isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    QString type = tab::trimmed(s.c.typeFilter);
    // An empty or blank filter falls back to "htm" here, whereas the library window passes its
    // filter on as it is.
    if (type.isEmpty()) type = QStringLiteral("htm");
    if (searchFilesPlain(form.engine(), form.lvws(kConvertList), folder, type,
                         s.c.convertLower->isChecked()) < 0) {
      form.showStatus(QStringLiteral("error: ") + form.engine().lastError());
    }
  });
  tab::onClick(f, c.convert, [&s] {
    // The destination goes as typed; the engine drops its trailing "/".
    s.form->runDo(
        [&] {
          // The check box and the destination are read when the work runs, not when the list was
          // filled, so changes made after the search still count.
          return s.form->engine().doSelected(s.form->lvws(kConvertList), FileBulk::opHtmToTxt,
                                             s.c.deletePages->isChecked(), s.c.destination->text());
        },
        QStringLiteral(" files converted."));
  });
  tab::onClick(f, c.replaceSearch, [&s] {
    Form批量处理文件& form = *s.form;
    // Takes the text of the box directly, only trimmed, while the convert search above asks the
    // form's sourceFolder, which goes through the engine.
    const QString folder = form.text1().currentText().trimmed();
    if (folder.isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    // The extension is fixed to "txt"; the type filter on the conversion tab has no effect on this
    // search.
    searchFilesPlain(form.engine(), form.lvws(kReplaceList), folder, QStringLiteral("txt"),
                     s.c.replaceLower->isChecked());
  });
  tab::onClick(f, c.load,
               [&s] { loadDefinitions(s.definitions, *s.c.definitions, s.form->lastFolder()); });
  tab::onClick(f, c.save, [&s] { saveDefinitions(s.definitions, *s.c.definitions); });
  tab::onClick(f, c.replace, [&s] {
    s.form->runDo(
        [&] {
          // Taken afresh at every run, so an edit counts at the next one.
          s.form->engine().replacements().srcRep(s.c.definitions->Text());
          return s.form->engine().doSelected(s.form->lvws(kReplaceList), FileBulk::opReplace);
        },
        QStringLiteral(" files replaced."));
  });
  tab::onClick(f, c.removeBlank, [&s] {
    s.form->runDo(
        [&] {
          return s.form->engine().doSelected(s.form->lvws(kReplaceList), FileBulk::opDelNullLines);
        },
        QStringLiteral(" files replaced."));
  });
}

}  // namespace

// There is one state for this window type. A second call with another window would point the first
// window's handlers at the second, so call it once.
void addConvertReplaceTabs(Form批量修改书库& form) {
  // The state lives as long as the window, which lives until the program ends.
  static LibraryState state;
  state.form = &form;
  state.c = build(form, true);
  connectLibrary(state);
}

// Runs inside the window's constructor, so it must work through the reference it is given. Calling
// instance() from here would enter the initialisation of its static again, which C++ leaves
// undefined.
void addConvertReplaceTabs(Form批量处理文件& form) {
  static FileState state;
  state.form = &form;
  state.c = build(form, false);
  connectFiles(state);
}

}  // namespace bulk::ui
