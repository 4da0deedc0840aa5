/*
 * Adds tabs 4, 6, 7 and 9, which move or delete many items at once, to both the library window and
 * the file window. build() lays out the same controls for either one, and connectLibrary or
 * connectFiles then attaches the actions. The tabs share one pattern: a search button fills a list
 * through the engine, and a second button runs an operation on the rows selected there; tab 9 has
 * a further step in between. The handlers reach the form and its controls through a static state
 * object, one for each window.
 */
#include "bulk/ui/move_delete_tabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "bulk/move_delete.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "bulk/ui/tab_controls.h"
#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "store/library.h"
#include "toolkit/form_basics.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"
#include "viewers/class_book_picker.h"

namespace bulk::ui {
namespace {

using tab::lowerLevels;
using tab::pick;

constexpr int kRow1 = 120;
constexpr int kRow2 = 560;
constexpr int kCol1 = 120;
constexpr int kCol2 = 3300;
constexpr int kCol3 = 5600;
constexpr int kButtons1 = 120;
constexpr int kButtons2 = 1900;
constexpr int kButtons3 = 3680;

// The controls of the four tabs.
struct Controls {
  // Plain pointers: this struct deletes nothing. The handlers read texts and check states through
  // them at the moment of the click.
  QLineEdit* destination = nullptr;  // Text10
  QPushButton* pickDestination = nullptr;
  QLineEdit* moveFilter = nullptr;   // Text11
  QCheckBox* moveLower = nullptr;    // Check5
  QCheckBox* removeEmpty = nullptr;  // Check6
  QLineEdit* limit = nullptr;        // Text12
  QPushButton* moveSearch = nullptr;
  QPushButton* move = nullptr;
  QLineEdit* typeFilter = nullptr;  // Text15
  QCheckBox* typeLower = nullptr;   // Check8
  QPushButton* typeSearch = nullptr;
  QPushButton* typeDelete = nullptr;
  QLineEdit* name = nullptr;  // Text16
  QPushButton* nameSearch = nullptr;
  QPushButton* nameDelete = nullptr;
  QLineEdit* subFilter = nullptr;  // Text20
  QPushButton* subSearch = nullptr;
  QPushButton* subCompute = nullptr;
  QPushButton* subMove = nullptr;
};

Controls build(BulkForm& f, bool lib) {
  // Both windows get the same controls, object names and positions; lib chooses captions, tips and
  // a start value. The buttons have no action until connectLibrary or connectFiles adds it.
  Controls c;
  // Tab 4.
  c.destination = tab::textBox(f, 4, "Text10", pick(lib, "Des Class:", "Des Path:"), "", kCol1,
                               kRow1, 1000, 3500, "Label10");
  c.pickDestination =
      tab::button(f, 4, "Command2", "...",
                  pick(lib, "Select a book class as destination class", "请选择图像文件"),
                  kCol1 + 4600, kRow1, 500);
  c.moveFilter = tab::textBox(f, 4, "Text11", pick(lib, "Limitied to:", "Limited To:"), "txt",
                              kCol3, kRow1, 1100, 700, "Label11");
  c.moveLower = tab::checkBox(f, 4, "Check5", lowerLevels(lib), true, kCol3 + 2000, kRow1);
  if (!lib) c.moveLower->setToolTip(QStringLiteral("Include sub path when do search files"));
  c.removeEmpty = tab::checkBox(f, 4, "Check6", pick(lib, "Del Null Class", "Del Null Path"), true,
                                7700, kRow2);
  // The start value is 3 for the library and 2 for files. moveLimit() converts the text at each
  // search, so an edit takes effect with the next one.
  c.limit = tab::textBox(
      f, 4, "Text12", pick(lib, "Not move when docs more than ", "Not move when files more than"),
      pick(lib, "3", "2"), 4300, kRow2, 2600, 500, "Label12");
  c.moveSearch =
      tab::button(f, 4, "Command5", pick(lib, "Search Type", "Search Files"),
                  pick(lib, "Search docs with assigned type", "Search files by Assigned extension"),
                  kButtons1, kRow2);
  // Wider than the other buttons: from 1900 it runs 2200 to 4100, so it covers the kButtons3
  // position at 3680 and has to end before the Text12 group at 4300.
  c.move = tab::button(f, 4, "Command25", pick(lib, "Move To Destation Class", "Do Move"),
                       pick(lib, "Move selcted docs to destation class inside lib",
                            "Do move selected files to des path"),
                       kButtons2, kRow2, 2200);
  f.Command36(10)->setToolTip(
      pick(lib, "Select all records(to move)", "Select all records in listview"));
  // Tab 6.
  c.typeFilter =
      tab::textBox(f, 6, "Text15", "Limited To:", "htm", kCol1, kRow1, 1000, 1000, "Label16");
  c.typeLower = tab::checkBox(f, 6, "Check8", lowerLevels(lib), true, kCol2 - 800, kRow1);
  c.typeSearch = tab::button(f, 6, "Command8", pick(lib, "Search Type", "Search Files"),
                             pick(lib, "Search docs with limited type", ""), kButtons1, kRow2);
  c.typeDelete =
      tab::button(f, 6, "Command26", pick(lib, "Del Selected Doc", "Do Delete"),
                  pick(lib, "Delete selected docs inside lib", "delete selected files in OS"),
                  kButtons2, kRow2);
  // Tab 7.
  c.name = tab::textBox(f, 7, "Text16", pick(lib, "Limited Doc Name:", "File To Del:"), "demo.htm",
                        kCol1, kRow1, 1500, 2000, "Label17");
  c.nameSearch = tab::button(f, 7, "Command16", pick(lib, "Search Doc", "Search Files"),
                             pick(lib, "Search assigned doc", "Search files by Assigned name"),
                             kButtons1, kRow2);
  c.nameDelete =
      tab::button(f, 7, "Command27", pick(lib, "Del Selected Doc", "Do Delete"),
                  pick(lib, "Delete selected docs inside lib.", "delete selected files in OS"),
                  kButtons2, kRow2);
  // Tab 9.
  c.subFilter =
      tab::textBox(f, 9, "Text20", "Limited To:", "txt", kCol1, kRow1, 1000, 1000, "Label21");
  auto* demo = toolkit::form::addControl<QLabel>(f.tabPage(9), QStringLiteral("Label22"), 2100,
                                                 kRow1, 9900, 420);
  demo->setWordWrap(true);
  demo->setText(pick(lib,
                     "Func Demo: Create subclass with section before number in doc name, then move "
                     "the doc to the subclass",
                     "Func Demo: Create subpath with section before number in doc name, then move "
                     "the doc to the subpath"));
  c.subSearch = tab::button(f, 9, "Command48", pick(lib, "Search Type", "Search Files"),
                            pick(lib, "search with assigned type", ""), kButtons1, kRow2);
  c.subCompute =
      tab::button(f, 9, "Command13", pick(lib, "Move in List", "Move in list"),
                  pick(lib, "Move in list view", "count out files fit to assigned condition"),
                  kButtons2, kRow2);
  c.subMove = tab::button(f, 9, "Command29", pick(lib, "Move in Lib", "Do Move"),
                          pick(lib, "do move inside lib", "Do move selected files in OS"),
                          kButtons3, kRow2);
  return c;
}

// Runs a search, writing "error: " (or `prefix`) and the description into the
// status line when it fails.
void guarded(BulkForm& form, const QString& prefix, const std::function<void()>& search) {
  platform::ui::WaitCursorScope wait;
  try {
    // A platform::Error ends here as status text; other exceptions go on to the caller.
    search();
  } catch (const platform::Error& e) {
    form.showStatus(prefix + e.description());
  }
}

// ---- The library window ----

struct LibraryState {
  Form批量修改书库* form = nullptr;
  Controls c;
  // The destination class the picker chose; also where it opens next.
  qint32 destination = 0;
  // Outlasts a failed pick: after choosing class 12 and then nothing, destination is 0 but this is
  // still 12, and the picker opens there again. It is 0 until the first successful pick.
  qint32 lastPicked = 0;
};

void pickDestinationClass(LibraryState& s) {
  Form批量修改书库& form = *s.form;
  store::Library* store = form.cbook();
  viewers::ClassBookPicker* picker = viewers::classBookPicker();
  if (store == nullptr || picker == nullptr) return;
  // Before the first successful pick the picker opens at the source class.
  const qint32 start = s.lastPicked != 0 ? s.lastPicked : form.selectedClassID();
  qint32 id = picker->pick(*store, start).id;
  // A picked book stands for the class that holds it. The test below comes after this step, so it
  // also covers a parent id of 0 or less.
  if (id > 0 && !store->isPath(id)) id = store->pidByID(id);
  if (id <= 0) {
    // Also reached when the picker returns no id. The old name stays in Text10, which is why the
    // move search checks the id as well as the text.
    s.destination = 0;
    form.showStatus(QStringLiteral("book class not exist."));
    return;
  }
  s.destination = id;
  s.lastPicked = id;
  s.c.destination->setText(store->getPPathName(id, true));
}

// The handlers keep a reference to s and look up the form and controls when clicked, so s has to
// outlive the buttons and s.c has to be filled before this call.
void connectLibrary(LibraryState& s) {
  Form批量修改书库& f = *s.form;
  const Controls& c = s.c;
  tab::onClick(f, c.pickDestination, [&s] { pickDestinationClass(s); });
  tab::onClick(f, c.moveSearch, [&s] {
    Form批量修改书库& form = *s.form;
    const qint32 cls = form.selectedClassID();
    if (cls == 0) {
      form.showStatus(QStringLiteral("error: "));
      return;
    }
    const QString destination = tab::trimmed(s.c.destination);
    // Typing a name is not enough: the id comes from the picker alone, and 0 means that none was
    // chosen or the last pick failed.
    if (destination.isEmpty() || s.destination == 0) {
      form.showStatus(QStringLiteral("Please select right destination class."));
      return;
    }
    guarded(form, QStringLiteral("error: "), [&] {
      searchSubCollections(form.engine(), form.lvws(4), cls, s.destination, destination,
                           s.c.moveFilter->text(), moveLimit(s.c.limit->text()),
                           s.c.moveLower->isChecked());
    });
  });
  tab::onClick(f, c.move, [&s] {
    Form批量修改书库& form = *s.form;
    platform::ui::WaitCursorScope wait;
    const qint32 cls = form.selectedClassID();
    // Acts on the selected rows of list 4, which the search above fills. The move runs even when
    // cls is 0; a missing source class skips just the cleanup.
    const int done = form.engine().doSelected(form.lvws(4), LibraryBulk::opMoveToClass);
    // Comes after the move, so that classes it has emptied are already empty when the cleanup
    // runs.
    if (s.c.removeEmpty->isChecked() && cls != 0 && form.cbook() != nullptr) {
      form.cbook()->delNullPath(cls);
    }
    form.showStatus(QString::number(done) + QStringLiteral(" docs removed."));
  });
  tab::onClick(f, c.typeSearch, [&s] {
    Form批量修改书库& form = *s.form;
    const qint32 cls = form.selectedClassID();
    if (cls == 0) {
      form.showStatus(QStringLiteral("The source class is wrong."));
      return;
    }
    guarded(form, QStringLiteral("error: "), [&] {
      // List numbers are not tab numbers: tab 6 uses list 5, tab 7 list 6 and tab 9 list 8. A
      // search and the button that acts on its result have to name the same list.
      form.engine().searchToList(form.lvws(5), cls, s.c.typeFilter->text(), true,
                                 s.c.typeLower->isChecked());
    });
  });
  tab::onClick(f, c.typeDelete, [&s] {
    s.form->runDo(
        [&] { return s.form->engine().doSelected(s.form->lvws(5), LibraryBulk::opDelete); },
        QStringLiteral(" docs deleted."));
  });
  tab::onClick(f, c.nameSearch, [&s] {
    Form批量修改书库& form = *s.form;
    const qint32 cls = form.selectedClassID();
    // Returns without a status text because selectedClassID() gives its own message.
    if (cls == 0) return;
    guarded(form, QStringLiteral("error: "),
            [&] { searchBooksByName(form.engine(), form.lvws(6), cls, tab::trimmed(s.c.name)); });
  });
  tab::onClick(f, c.nameDelete, [&s] {
    s.form->runDo(
        [&] { return s.form->engine().doSelected(s.form->lvws(6), LibraryBulk::opDelete); },
        QStringLiteral(" docs deleted."));
  });
  tab::onClick(f, c.subSearch, [&s] {
    Form批量修改书库& form = *s.form;
    const qint32 cls = form.selectedClassID();
    if (cls == 0) return;
    platform::ui::WaitCursorScope wait;
    // The last argument is false where the type search passes its lower-levels box, so this search
    // stays at the level of cls itself.
    form.engine().searchToList(form.lvws(8), cls, s.c.subFilter->text(), true, false);
  });
  tab::onClick(f, c.subCompute, [&s] {
    Form批量修改书库& form = *s.form;
    const qint32 cls = form.selectedClassID();
    // The search above passes an empty filter on; here it ends the handler before list 8 is
    // touched.
    if (cls == 0 || tab::trimmed(s.c.subFilter).isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    subClassRows(form.engine(), form.lvws(8), cls, tab::trimmed(s.c.subFilter));
  });
  tab::onClick(f, c.subMove, [&s] {
    // Last of three buttons that share list 8: the search fills it, subClassRows works on it, and
    // this one moves the selected rows.
    s.form->runDo(
        [&] { return s.form->engine().doSelected(s.form->lvws(8), LibraryBulk::opMoveToSubclass); },
        QStringLiteral(" docs removed."));
  });
}

// ---- The file window ----

struct FileState {
  // No destination id is kept here: for files the path in Text10 is itself the destination, while
  // the library needs an id beside the name it shows.
  Form批量处理文件* form = nullptr;
  Controls c;
};

void connectFiles(FileState& s) {
  Form批量处理文件& f = *s.form;
  const Controls& c = s.c;
  tab::onClick(f, c.pickDestination, [&s] {
    Form批量处理文件& form = *s.form;
    const clsFilePath& fp = form.engine().filePath();
    const QString typed = tab::trimmed(s.c.destination);
    const QString folder = Modtree3::browseForPath(
        platform::ui::windowId(&form), QStringLiteral("Please select a path to save refults."),
        fp.pathExist(typed) ? typed : form.lastFolder());
    if (folder.isEmpty()) return;
    s.c.destination->setText(folder);
    // Remembered even when the check below reports the folder as missing.
    form.setLastFolder(folder);
    if (!fp.pathExist(folder)) form.showStatus(QStringLiteral("path is not exist."));
  });
  tab::onClick(f, c.moveSearch, [&s] {
    Form批量处理文件& form = *s.form;
    const QString source = form.text1().currentText().trimmed();
    QString destination = tab::trimmed(s.c.destination);
    // An empty box stands for the source folder, which is written into it so that the user sees
    // the destination. The existence check below applies to this fallback too.
    if (destination.isEmpty()) {
      destination = source;
      s.c.destination->setText(source);
    }
    if (!form.engine().filePath().pathExist(destination)) {
      form.showStatus(QStringLiteral("Please select right destination path."));
      return;
    }
    guarded(form, QStringLiteral("error:  "), [&] {
      searchSubFiles(form.engine(), form.lvws(4), source, destination, s.c.moveFilter->text(),
                     moveLimit(s.c.limit->text()), s.c.moveLower->isChecked());
    });
  });
  tab::onClick(f, c.move, [&s] {
    Form批量处理文件& form = *s.form;
    platform::ui::WaitCursorScope wait;
    const int done = form.engine().doSelected(form.lvws(4), FileBulk::opMoveToPath);
    // Runs after the move for the same reason as in the library window, but gets the engine and no
    // source folder, where delNullPath gets the source class.
    if (s.c.removeEmpty->isChecked()) removeEmptyRowFolders(form.engine());
    form.showStatus(QString::number(done) + QStringLiteral(" files moved."));
  });
  tab::onClick(f, c.typeSearch, [&s] {
    Form批量处理文件& form = *s.form;
    guarded(form, QStringLiteral("error: "), [&] {
      form.engine().searchToList(form.lvws(5), form.text1().currentText().trimmed(),
                                 s.c.typeFilter->text(), true, s.c.typeLower->isChecked());
    });
  });
  tab::onClick(f, c.typeDelete, [&s] {
    s.form->runDo([&] { return s.form->engine().doSelected(s.form->lvws(5), FileBulk::opDelete); },
                  QStringLiteral(" files deleted."));
  });
  tab::onClick(f, c.nameSearch, [&s] {
    Form批量处理文件& form = *s.form;
    guarded(form, QStringLiteral("error: "), [&] {
      // The name is trimmed before the search, while the searches by type hand their filter over
      // as typed.
      searchFilesByName(form.engine(), form.lvws(6), form.sourceFolder(), tab::trimmed(s.c.name));
    });
  });
  tab::onClick(f, c.nameDelete, [&s] {
    s.form->runDo([&] { return s.form->engine().doSelected(s.form->lvws(6), FileBulk::opDelete); },
                  QStringLiteral(" files deleted."));
  });
  tab::onClick(f, c.subSearch, [&s] {
    Form批量处理文件& form = *s.form;
    const QString folder = form.sourceFolder();
    if (folder.isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    form.engine().searchToList(form.lvws(8), folder, s.c.subFilter->text(), true, false);
  });
  tab::onClick(f, c.subCompute, [&s] {
    Form批量处理文件& form = *s.form;
    const QString folder = form.sourceFolder();
    // Both a folder and a filter are needed; spaces alone count as no filter.
    if (folder.isEmpty() || tab::trimmed(s.c.subFilter).isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    subFolderRows(form.engine(), form.lvws(8), folder, tab::trimmed(s.c.subFilter));
  });
  tab::onClick(f, c.subMove, [&s] {
    s.form->runDo(
        [&] { return s.form->engine().doSelected(s.form->lvws(8), FileBulk::opMoveToSubPath); },
        QStringLiteral(" files moved."));
  });
}

}  // namespace

void addMoveDeleteTabs(Form批量修改书库& form) {
  // The state lives as long as the window, which lives until the program ends.
  static LibraryState state;
  // One state serves one window: a second call would turn the handlers of an earlier form to the
  // new one, as they share this object.
  state.form = &form;
  // Has to come before connectLibrary(), which takes the button pointers from state.c.
  state.c = build(form, true);
  connectLibrary(state);
}

void addMoveDeleteTabs(Form批量处理文件& form) {
  // Kept apart from the library's state, so that both windows can be open side by side.
  static FileState state;
  state.form = &form;
  state.c = build(form, false);
  connectFiles(state);
}

}  // namespace bulk::ui
