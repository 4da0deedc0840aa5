/*
 * Builds the renaming tabs of the library and file windows and wires their buttons. Shared
 * builders create the controls, and a connect function for each tab ties them to a LibraryTabs or
 * FileTabs object, which passes the work to the window's engine. Search fills a numbered list, a
 * computing button scans with a function that turns an old name into a proposed one, and the run
 * button hands the selected rows of that same list to the engine. The library's numbering tab
 * keeps its own path: its search must fill the list before numbering or writing has any rows to
 * work on.
 */
#include "bulk/ui/renaming_tabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "bulk/rename_scans.h"
#include "bulk/renaming.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "bulk/ui/tab_controls.h"
#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"

namespace bulk::ui {
namespace {

using tab::lowerLevels;
using tab::pick;

using NameOf = std::function<std::optional<QString>(const QString&)>;

// Places of a tab page's controls, in twips.
constexpr int kRow1 = 120;
// Rows lie 440 twips apart (560 - 120), so a control 315 high leaves a gap of 125 above the next
// row.
constexpr int kRow2 = 560;
// Columns step by 2280 twips; a caption and its box together have to fit in that width or they run
// into the next column.
constexpr int kCol1 = 120;
constexpr int kCol2 = 2400;
constexpr int kCol3 = 4680;
constexpr int kCol4 = 6960;
// Buttons step by 1780 twips, independently of the columns above them.
constexpr int kButtons1 = 120;
constexpr int kButtons2 = 1900;
constexpr int kButtons3 = 3680;
constexpr int kButtons4 = 5460;

// The controls every renaming tab has: a Search, one or two computing
// buttons and a Do.
struct TabControls {
  // A pointer stays null where a tab lacks the control: `filter` on tab 5, `compute2` on every tab
  // but 2. Copying the struct copies pointers only, so all copies refer to the same widgets.
  QLineEdit* filter = nullptr;
  QCheckBox* lower = nullptr;
  QPushButton* search = nullptr;
  QPushButton* compute = nullptr;
  QPushButton* compute2 = nullptr;
  QPushButton* run = nullptr;
};

// ---- The controls, the same in both windows but for their texts ----

struct TypeTab : TabControls {
  QLineEdit* to = nullptr;
};
// Both windows pass as BulkForm, so one builder serves them. `lib` changes captions and tool tips
// only; control names, default values and places are the same for both, here and in the builders
// below.
TypeTab buildTypeTab(BulkForm& f, bool lib) {
  TypeTab t;
  t.filter = tab::textBox(f, 0, "Text2", pick(lib, "Origin:", "Old Ext:"), "txt", kCol1, kRow1);
  t.to = tab::textBox(f, 0, "Text3", pick(lib, "New:", "New Ext:"), "htm", kCol2, kRow1);
  t.lower = tab::checkBox(f, 0, "Check3", lowerLevels(lib), true, kCol3, kRow1);
  t.search =
      tab::button(f, 0, "Command46", pick(lib, "Search Org", "Search Files"),
                  pick(lib, "Search with original type", "Search files by Assigned extension"),
                  kButtons1, kRow2);
  t.compute =
      tab::button(f, 0, "Command1", pick(lib, "Change Type", "Rename In List"),
                  pick(lib, "Change to new type only to listview", "Rename extension in listview"),
                  kButtons2, kRow2);
  t.run = tab::button(
      f, 0, "Command22", pick(lib, "Do Rename", "Do Rename Ext"),
      pick(lib, "Rename type of selected docs to new type inside book lib.", "Do rename in OS"),
      kButtons3, kRow2);
  return t;
}

struct NumberTab : TabControls {
  // Free text, so it is read through digitsOf, which may give nothing.
  QLineEdit* digits = nullptr;
};
NumberTab buildNumberTab(BulkForm& f, bool lib) {
  NumberTab t;
  t.filter = tab::textBox(f, 1, "Text4", "Limited To:", "txt", kCol1, kRow1);
  t.digits = tab::textBox(f, 1, "Text24", "Digit:", "4", kCol2, kRow1);
  t.lower = tab::checkBox(f, 1, "Check2", lowerLevels(lib), true, kCol3, kRow1);
  t.search = tab::button(f, 1, "Command45", pick(lib, "Search Type", "Search Files"),
                         pick(lib, "Search with limited type", ""), kButtons1, kRow2);
  t.compute = tab::button(f, 1, "Command3", pick(lib, "Rename in List", "Change In List"),
                          pick(lib, "Rename conditionally inside listview",
                               "Rename file in listview according to defination"),
                          kButtons2, kRow2);
  t.run = tab::button(f, 1, "Command21", "Do Rename",
                      pick(lib, "Rename to new doc name inside Lib", ""), kButtons3, kRow2);
  return t;
}

struct CutTab : TabControls {
  // The mark and its check box are read together by cutter at each click.
  QLineEdit* mark = nullptr;
  QCheckBox* cutMark = nullptr;
};
CutTab buildCutTab(BulkForm& f, bool lib) {
  CutTab t;
  t.mark = tab::textBox(f, 2, "Text5", "Tag Mark:", "_", kCol1, kRow1);
  t.filter =
      tab::textBox(f, 2, "Text8", pick(lib, "Limited to:", "Limited To:"), "txt", kCol2, kRow1);
  t.lower = tab::checkBox(f, 2, "Check1", lowerLevels(lib), true, kCol3, kRow1);
  t.cutMark =
      tab::checkBox(f, 2, "Check17", pick(lib, "Inc Tag", "Inc Tag Mark"), true, kCol4, kRow1);
  t.cutMark->setToolTip(pick(lib, "Cut tag mark or not", "delete tag mark or not when do cut"));
  t.search = tab::button(f, 2, "Command44", pick(lib, "Search Type", "Search Files"), {}, kButtons1,
                         kRow2);
  // `compute` has to remain the button that cuts before the mark and `compute2` the one that cuts
  // after it, because connectCutTab tells the two apart by these fields alone.
  t.compute = tab::button(f, 2, "Command12", pick(lib, "Cut Before", "Cut Previous"),
                          pick(lib, "Cut section before tag mark to listview",
                               "Cut the part before tag mark(in listview)"),
                          kButtons2, kRow2);
  t.compute2 = tab::button(f, 2, "Command11", pick(lib, "Cut After", "Cut Last"),
                           pick(lib, "Cut section after tag mark to listview",
                                "Cut the part after tag mark(in listview)"),
                           kButtons3, kRow2);
  t.run = tab::button(f, 2, "Command24", pick(lib, "Rename Doc", "Do Rename"),
                      pick(lib, "Rename selected Doc to Lib", "Rename selected files in OS"),
                      kButtons4, kRow2);
  return t;
}

struct ReplaceTab : TabControls {
  QLineEdit* find = nullptr;
  QLineEdit* replacement = nullptr;
};
ReplaceTab buildReplaceTab(BulkForm& f, bool lib) {
  ReplaceTab t;
  t.find = tab::textBox(f, 3, "Text7", "Src:", "index", kCol1, kRow1);
  t.replacement = tab::textBox(f, 3, "Text6", "Replace:", "0000", kCol2, kRow1);
  t.filter = tab::textBox(f, 3, "Text9", "Limited To:", "txt", kCol3, kRow1);
  t.lower = tab::checkBox(f, 3, "Check4", lowerLevels(lib), true, kCol4 + 200, kRow1);
  t.search = tab::button(f, 3, "Command43", pick(lib, "Search Type", "Search Files"), {}, kButtons1,
                         kRow2);
  t.compute =
      tab::button(f, 3, "Command4", pick(lib, "Replace in List", "Rename in List"),
                  pick(lib, "Rename with replacement inside listview", "do replace in listview"),
                  kButtons2, kRow2);
  t.run =
      tab::button(f, 3, "Command23", pick(lib, "Rename in Lib", "Do Rename"),
                  pick(lib, "Rename selected docs inside Lib", "Do rename selected files in OS"),
                  kButtons3, kRow2);
  return t;
}

// Borrows ReplaceTab but creates no Limited To box, so `filter` remains null here. Handlers for
// this tab must not read through it.
ReplaceTab buildContainerTab(BulkForm& f, bool lib) {
  ReplaceTab t;
  t.find = tab::textBox(f, 5, "Text14", "Src:", "index", kCol1, kRow1);
  t.replacement = tab::textBox(f, 5, "Text13", "Replace:", "0000", kCol2, kRow1);
  t.lower = tab::checkBox(f, 5, "Check7", lowerLevels(lib), true, kCol3, kRow1);
  t.search = tab::button(
      f, 5, "Command42", pick(lib, "Search Class", "Search Paths"),
      pick(lib, "Search subclass under src class", "Search sub paths under source path"), kButtons1,
      kRow2);
  t.compute = tab::button(
      f, 5, "Command10", pick(lib, "Rename in List", "Ren in List"),
      pick(lib, "Rename with replacement inside listview", "Do rename, result to listview"),
      kButtons2, kRow2);
  t.run = tab::button(f, 5, "Command33", pick(lib, "Rename in Lib", "Do Rename"),
                      pick(lib, "Rename selected docs inside Lib", "Rename selected paths in OS"),
                      kButtons3, kRow2);
  return t;
}

// The cut a tab-2 button makes of a title.
NameOf cutter(const CutTab& t, bool cutBefore) {
  // The boxes are read once, when the button is clicked, and the closure holds copies. Editing
  // them while a scan runs therefore cannot change the cut halfway through the list.
  const QString mark = tab::trimmed(t.mark);
  const bool cutMark = t.cutMark->isChecked();
  return [=](const QString& title) { return cutAtMark(title, mark, cutBefore, cutMark); };
}

NameOf replacer(const ReplaceTab& t) {
  // Both texts are trimmed, so blanks at their ends never take part in the search or the
  // replacement. As in cutter, the closure keeps the values of the moment of the click.
  const QString find = tab::trimmed(t.find);
  const QString replacement = tab::trimmed(t.replacement);
  return [=](const QString& title) -> std::optional<QString> {
    return replaceEvery(title, find, replacement);
  };
}

// The Digit box's count; nothing, with "error: " and the description in the
// status line, when it is no 16-bit number.
std::optional<int> digitsOf(BulkForm& form, const QLineEdit* box) {
  // Only platform::Error becomes a status text; any other exception passes on to the caller.
  try {
    return digitCount(box->text());
  } catch (const platform::Error& e) {
    form.showStatus(QStringLiteral("error: ") + e.description());
    return std::nullopt;
  }
}

// The Search button lists the tab's items, or the classes or folders, as
// they are; the Do button hands the selected rows to the engine with `code`.
template <typename Tabs>
void connectSearchAndRun(Tabs& tabs, const TabControls& t, int list, bool items, int code,
                         const char* countText) {
  // `t` is captured by value, since the caller's struct is gone by the time of a click. `tabs` is
  // captured by reference and so has to live as long as the buttons can be clicked.
  tab::onClick(tabs.form(), t.search, [&tabs, t, list, items] {
    // With `items` false the filter pointer is not touched at all, which tab 5 depends on, its
    // `filter` being null. Otherwise the text goes in untrimmed.
    tabs.search(list, items ? t.filter->text() : QString(), items, t.lower->isChecked());
  });
  // `countText` is held as a bare pointer until the click, so callers must pass a string literal
  // or something that lives as long.
  tab::onClick(tabs.form(), t.run,
               [&tabs, list, code, countText] { tabs.run(list, code, countText); });
}

// ---- The library window ----

class LibraryTabs {
 public:
  // Keeps a reference, not a copy; the window must outlive this object.
  explicit LibraryTabs(Form批量修改书库& form) : m_form(form) {}

  void search(int list, const QString& filter, bool books, bool lower) {
    // Id 0 stands for no class. Returning before the wait cursor is set leaves both cursor and
    // list as they were.
    const qint32 cls = m_form.selectedClassID();
    if (cls == 0) return;
    platform::ui::WaitCursorScope wait;
    m_form.engine().searchToList(m_form.lvws(list), cls, filter, books, lower);
  }
  // A computing scan of books; `cls` 0 does nothing.
  void compute(qint32 cls, int list, const QString& filter, bool lower,
               const std::function<std::optional<NewBook>(const QString&, const QString&)>& name,
               const ScanErrors& errors = {}) {
    if (cls == 0) return;
    platform::ui::WaitCursorScope wait;
    LibraryBulk& engine = m_form.engine();
    engine.runBusy([&] {
      return computeBookNames(engine, m_form.lvws(list), cls, filter, lower, name, errors,
                              QStringLiteral(" docs searched."));
    });
  }
  // Titles `name` changes; a new title equal to the old, or empty, leaves
  // the book out unless `keepEqual`.
  static std::function<std::optional<NewBook>(const QString&, const QString&)> titles(
      const NameOf& name, bool keepEqual) {
    // With `keepEqual` false, a title "a" that comes back as "a" or as "" is dropped; with it true
    // both are kept, and only a missing result drops the book. `name` is captured by copy because
    // callers pass a temporary.
    return [=](const QString& bt, const QString&) -> std::optional<NewBook> {
      const auto newBt = name(bt);
      if (!newBt || (!keepEqual && (*newBt == bt || newBt->isEmpty()))) return std::nullopt;
      // The second part is empty because only the title changes here; the type tab is the one that
      // fills it with a new type.
      return NewBook{*newBt, QString()};
    };
  }
  void run(int list, int code, QAnyStringView countText) {
    m_form.runDo([&] { return m_form.engine().doSelected(m_form.lvws(list), code); },
                 countText.toString());
  }
  qint32 classSilently() {
    // Looks the id up directly from the combo's trimmed text, without selectedClassID. The caller
    // treats 0 as no class.
    toolkit::QtComboBox box(m_form.text1());
    return clsFilePath().getItemDatafromCombo(box, m_form.text1().currentText().trimmed());
  }
  Form批量修改书库& form() { return m_form; }

 private:
  Form批量修改书库& m_form;
};

void connectTypeTab(LibraryTabs& lib, const TypeTab& t) {
  Form批量修改书库& f = lib.form();
  // List numbers do not follow tab numbers: tab 0 uses list 1, tab 1 list 0, tab 2 list 3, tab 3
  // list 2 and tab 5 list 12, in both windows. Search, computing and run of one tab must name the
  // same list, or the run would take rows that the others did not fill.
  connectSearchAndRun(lib, t, 1, true, LibraryBulk::opChangeType, " docs renamed.");
  tab::onClick(f, t.compute, [&lib, t] {
    const QString oldType = tab::trimmed(t.filter);
    QString newType = tab::trimmed(t.to);
    // Both boxes are tested before the class is looked up, so an empty one ends the click without
    // further effect.
    if (oldType.isEmpty() || newType.isEmpty()) return;
    const qint32 cls = lib.form().selectedClassID();
    // One leading dot is dropped because the dot is added again below; "htm" and ".htm" give the
    // same result.
    if (newType.startsWith(u'.')) newType.remove(0, 1);
    lib.compute(cls, 1, oldType, t.lower->isChecked(),
                [&](const QString& bt, const QString&) -> std::optional<NewBook> {
                  // The new type goes both into the title and into the second part: "notes" with
                  // "htm" gives the pair "notes.htm" and "htm".
                  return NewBook{bt + u'.' + newType, newType};
                },
                {true, {}});
    // The header may be missing, so the pointer is tested before the text is set.
    if (platform::ui::ColumnHeader* header = lib.form().lvws(1).columnHeader(4)) {
      header->setText(QStringLiteral("New Type"));
    }
  });
}

void connectNumberTab(LibraryTabs& lib, const NumberTab& t) {
  Form批量修改书库& f = lib.form();
  connectSearchAndRun(lib, t, 0, true, LibraryBulk::opRename, " docs renamed.");
  tab::onClick(f, t.compute, [&lib, t] {
    const qint32 cls = lib.classSilently();
    if (cls == 0 || tab::trimmed(t.filter).isEmpty()) return;
    // The digits come last, so a complaint about them appears only once a class and a filter are
    // present, and a bad count ends the click before the list is touched.
    const auto digits = digitsOf(lib.form(), t.digits);
    if (!digits) return;
    const int d = *digits;
    // `keepEqual` is false, so a title that withDigits returns unchanged is not listed.
    lib.compute(cls, 0, tab::trimmed(t.filter), t.lower->isChecked(),
                LibraryTabs::titles([d](const QString& bt) { return withDigits(bt, d); }, false),
                {false, QStringLiteral("error:")});
  });
}

void connectCutTab(LibraryTabs& lib, const CutTab& t) {
  Form批量修改书库& f = lib.form();
  connectSearchAndRun(lib, t, 3, true, LibraryBulk::opRename, " docs renamed.");
  for (const bool before : {true, false}) {
    // `before` must be captured by value, as the loop variable ends with each pass, long before
    // any click.
    tab::onClick(f, before ? t.compute : t.compute2, [&lib, t, before] {
      // `keepEqual` is true here, unlike on the number and replace tabs: a title that the cut
      // leaves unchanged or empty still gets its row.
      lib.compute(lib.form().selectedClassID(), 3, t.filter->text(), t.lower->isChecked(),
                  LibraryTabs::titles(cutter(t, before), true));
    });
  }
}

void connectReplaceTab(LibraryTabs& lib, const ReplaceTab& t) {
  Form批量修改书库& f = lib.form();
  connectSearchAndRun(lib, t, 2, true, LibraryBulk::opRename, " docs renamed.");
  tab::onClick(f, t.compute, [&lib, t] {
    // No class test is needed here, because LibraryTabs::compute does nothing for class 0.
    lib.compute(lib.form().selectedClassID(), 2, t.filter->text(), t.lower->isChecked(),
                LibraryTabs::titles(replacer(t), false));
  });
}

void connectClassTab(LibraryTabs& lib, const ReplaceTab& t) {
  Form批量修改书库& f = lib.form();
  connectSearchAndRun(lib, t, 12, false, LibraryBulk::opRenameClass, " classes renamed.");
  tab::onClick(f, t.compute, [&lib, t] {
    const qint32 cls = lib.form().selectedClassID();
    // Tested here because this tab calls the engine itself and does not pass through
    // LibraryTabs::compute.
    if (cls == 0) return;
    const NameOf name = replacer(t);
    platform::ui::WaitCursorScope wait;
    LibraryBulk& engine = lib.form().engine();
    engine.runBusy([&] {
      return computeClassNames(
          engine, lib.form().lvws(12), cls, t.lower->isChecked(),
          [&](const QString& bt) -> std::optional<QString> {
            const auto newBt = name(bt);
            // A class whose name the replacement does not alter is left out of the list.
            if (!newBt || *newBt == bt) return std::nullopt;
            return newBt;
          },
          QStringLiteral(" classes searched."));
    });
  });
}

// ---- The file window ----

class FileTabs {
 public:
  explicit FileTabs(Form批量处理文件& form) : m_form(form) {}

  void search(int list, const QString& filter, bool files, bool lower) {
    // An empty folder ends the search before the cursor or the list changes.
    const QString folder = m_form.sourceFolder();
    if (folder.isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    m_form.engine().searchToList(m_form.lvws(list), folder, filter, files, lower);
  }
  // A computing scan of files whose new path `path` makes; a path equal to
  // the old one leaves the file out.
  void compute(int list, const QString& filter, bool lower, const NameOf& path,
               const ScanErrors& errors = {}) {
    const QString folder = m_form.sourceFolder();
    if (folder.isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    FileBulk& engine = m_form.engine();
    engine.runBusy([&] {
      return computeFileNames(
          engine, m_form.lvws(list), folder, filter, lower,
          [&](const QString& old) -> std::optional<QString> {
            const auto newPath = path(old);
            // The whole path is compared with regard to case, so turning "A.TXT" into "A.txt"
            // counts as a change and is listed.
            if (!newPath || *newPath == old) return std::nullopt;
            return newPath;
          },
          errors, QStringLiteral(" files searched."));
    });
  }
  // New paths made of the folder, the title `name` makes and the extension.
  NameOf titled(const NameOf& name) {
    // The closure holds a reference to the engine's path helper and so must not outlive the
    // engine; `name` is copied. The result is meant for use within one click.
    const clsFilePath& fp = m_form.engine().filePath();
    return [&fp, name](const QString& old) -> std::optional<QString> {
      // `name` is given the title alone, and when it makes nothing the file is skipped.
      const auto title = name(fp.getFileTitleName(old));
      if (!title) return std::nullopt;
      return newFilePath(fp, old, *title);
    };
  }
  void run(int list, int code, QAnyStringView countText) {
    m_form.runDo([&] { return m_form.engine().doSelected(m_form.lvws(list), code); },
                 countText.toString());
  }
  Form批量处理文件& form() { return m_form; }

 private:
  Form批量处理文件& m_form;
};

void connectTypeTab(FileTabs& files, const TypeTab& t) {
  Form批量处理文件& f = files.form();
  connectSearchAndRun(files, t, 1, true, FileBulk::opRename, " files renamed.");
  tab::onClick(f, t.compute, [&files, t] {
    const QString oldType = tab::trimmed(t.filter);
    QString newType = tab::trimmed(t.to);
    if (oldType.isEmpty() || newType.isEmpty()) return;
    if (newType.startsWith(u'.')) newType.remove(0, 1);
    const clsFilePath& fp = files.form().engine().filePath();
    // The new extension is stored in lower case, as every extension made here.
    const QString extension = newType.toLower();
    files.compute(1, oldType, t.lower->isChecked(),
                  [&](const QString& old) -> std::optional<QString> {
                    // The parts are joined with no separator after the folder, so this relies on
                    // the folder part ending in one: "D:/x/" + "Notes" + "." + "htm" gives
                    // "D:/x/Notes.htm".
                    return fp.getFilePathName(old) + fp.getFileTitleName(old) + u'.' + extension;
                  },
                  {true, {}});
  });
}

void connectNumberTab(FileTabs& files, const NumberTab& t) {
  Form批量处理文件& f = files.form();
  connectSearchAndRun(files, t, 0, true, FileBulk::opRename, " files renamed.");
  tab::onClick(f, t.compute, [&files, t] {
    // Only the filter is tested here; the folder is tested later, in compute. A bad digit count is
    // therefore reported even when no folder is set.
    if (tab::trimmed(t.filter).isEmpty()) return;
    const auto digits = digitsOf(files.form(), t.digits);
    if (!digits) return;
    const int d = *digits;
    files.compute(0, tab::trimmed(t.filter), t.lower->isChecked(),
                  files.titled([d](const QString& title) { return withDigits(title, d); }),
                  {false, QStringLiteral("error: ")});
  });
}

void connectCutTab(FileTabs& files, const CutTab& t) {
  Form批量处理文件& f = files.form();
  connectSearchAndRun(files, t, 3, true, FileBulk::opRename, " files renamed.");
  for (const bool before : {true, false}) {
    tab::onClick(f, before ? t.compute : t.compute2, [&files, t, before] {
      // FileTabs::compute drops unchanged paths, so files the cut does not alter get no row here,
      // while the library window's cut tab keeps such books.
      files.compute(3, t.filter->text(), t.lower->isChecked(), files.titled(cutter(t, before)));
    });
  }
}

void connectReplaceTab(FileTabs& files, const ReplaceTab& t) {
  Form批量处理文件& f = files.form();
  connectSearchAndRun(files, t, 2, true, FileBulk::opRename, " files renamed.");
  tab::onClick(f, t.compute, [&files, t] {
    files.compute(2, t.filter->text(), t.lower->isChecked(), files.titled(replacer(t)));
  });
}

void connectFolderTab(FileTabs& files, const ReplaceTab& t) {
  Form批量处理文件& f = files.form();
  connectSearchAndRun(files, t, 12, false, FileBulk::opRenamePath, " paths renamed.");
  tab::onClick(f, t.compute, [&files, t] {
    const QString folder = files.form().sourceFolder();
    // This tab calls the engine directly, so it has to repeat the folder test that
    // FileTabs::compute makes for the others.
    if (folder.isEmpty()) return;
    const NameOf name = replacer(t);
    FileBulk& engine = files.form().engine();
    const clsFilePath& fp = engine.filePath();
    platform::ui::WaitCursorScope wait;
    engine.runBusy([&] {
      return computeFolderNames(
          engine, files.form().lvws(12), folder, t.lower->isChecked(),
          [&](const QString& old) -> std::optional<QString> {
            // The replacement is applied to the last name of the path only and then joined to the
            // unchanged front part, so a match in a parent folder has no effect.
            const auto newName = name(fp.GetFileName(old));
            if (!newName) return std::nullopt;
            const QString newPath = fp.getFilePathName(old) + *newName;
            if (newPath == old) return std::nullopt;
            return newPath;
          },
          QStringLiteral(" paths searched."));
    });
  });
}

// ---- The library window's numbering tab ----

struct NumberingTab {
  // Only the boxes are kept for the handlers; the buttons are needed just while addNumberingTab
  // connects them.
  QLineEdit* filter = nullptr;
  QLineEdit* prefix = nullptr;
  QLineEdit* start = nullptr;
  QLineEdit* digits = nullptr;
  QLineEdit* suffix = nullptr;
};

constexpr int kNumberingTab = 8;
// The three commands share this list and its row layout: the text is the new title, sub-item 1 the
// old title and the tag the book's id. A change to one of these must be made in all three
// functions.
constexpr int kNumberingList = 7;

// Search: the books of the source class alone, each row its book's id in
// the tag and its title twice, as the new and as the old title.
void searchNumbering(Form批量修改书库& form, const NumberingTab& t) {
  toolkit::QtComboBox box(form.text1());
  const qint32 cls = clsFilePath().getItemDatafromCombo(box, form.text1().currentText().trimmed());
  if (cls == 0) return;
  platform::ui::WaitCursorScope wait;
  LibraryBulk& engine = form.engine();
  toolkit::ReportListView& list = form.lvws(kNumberingList);
  engine.runBusy([&] {
    // Emptied before the search because the loop below copies the entire work list into rows.
    engine.clearWorkList();
    engine.searchBooks(cls, t.filter->text(), false);
    // Each of the two columns gets a third of the list's width, so a list 900 pixels wide gives
    // them 300 each.
    const int third = platform::ui::twipsToPixels(platform::ui::pixelsToTwips(list.width()) / 3.0);
    // Header positions count from 1 and include the item's own text, so column 2 shows sub-item 1.
    for (const auto& [position, title] : {std::pair{1, "New Title"}, std::pair{2, "Old Title"}}) {
      if (platform::ui::ColumnHeader* header = list.columnHeader(position)) {
        header->setText(QString::fromLatin1(title));
        header->setWidth(third);
      }
    }
    // Cleared first, so that a repeated search replaces the rows and does not add to them.
    list.clear();
    for (int n = 1; n <= engine.workCount(); ++n) {
      const BookRow& row = engine.row(n);
      platform::ui::ListItem& item = list.add(list.count() + 1, QString(), row.bt);
      // The tag is the row's only link to its book; writeNumbered turns it back into a number.
      item.setTag(QString::number(row.id));
      item.setSubItem(1, row.bt);
    }
    return engine.workCount();
  });
  form.showStatus(QString::number(engine.workCount()) + QStringLiteral(" docs searched."));
}

// Rename in List: prefix, running number and suffix into every row; a
// negative count of digits or a number beyond 32 bits ends it silently.
void numberRows(Form批量修改书库& form, const NumberingTab& t) {
  // Halves round to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
  const double digits = platform::vb::roundHalfEven(platform::vb::Val(t.digits->text()));
  // Held as a double so that counting past the 32-bit limit cannot overflow before fitsLong sees
  // it.
  double n = platform::vb::roundHalfEven(platform::vb::Val(t.start->text()));
  toolkit::ReportListView& list = form.lvws(kNumberingList);
  // Every row is numbered, selected or not; the selection matters only when writing.
  for (int position = 1; position <= list.count(); ++position, ++n) {
    // Tested before each row, so rows already numbered keep their new text. From a start of
    // 2147483647 the first row is numbered and the second ends the loop; a bad digit count changes
    // no row at all.
    if (digits < 0 || !platform::vb::fitsLong(n) || !platform::vb::fitsInteger(digits)) return;
    list.item(position)->setText(numberedTitle(t.prefix->text(), static_cast<qint64>(n),
                                               static_cast<int>(digits), t.suffix->text()));
  }
}

// Rename in Lib: the selected rows whose text differs from their old title
// written into the library; Stop ends the run after the current book.
void writeNumbered(Form批量修改书库& form) {
  store::Library* store = form.cbook();
  // Without a library there is nothing to write to, and the status line stays as it was.
  if (store == nullptr) return;
  toolkit::ReportListView& list = form.lvws(kNumberingList);
  LibraryBulk& engine = form.engine();
  int done = 0;
  {
    // The enclosing block ends the wait cursor's scope before the status text is shown.
    platform::ui::WaitCursorScope wait;
    engine.runBusy([&] {
      for (int position = 1; position <= list.count(); ++position) {
        platform::ui::ListItem* row = list.item(position);
        // The old title in sub-item 1 decides whether there is anything to write, so rows that
        // were never numbered or edited are passed over.
        if (!row->isSelected() || row->text() == row->subItem(1)) continue;
        // Counts only the changes the library reports as made, so the total can be lower than the
        // number of selected rows.
        if (store->changeBT(row->tag().toInt(), row->text())) ++done;
        engine.pumpNow();
        // The stop test follows the write and the count, so the book just handled is included in
        // the total.
        if (engine.stopRequested()) break;
      }
      return done;
    });
  }
  form.showStatus(QString::number(done) + QStringLiteral(" docs renamed."));
}

}  // namespace

void addNumberingTab(Form批量修改书库& form) {
  NumberingTab t;
  // This local name does not hide the namespace `tab`, because a name in front of :: is looked up
  // among namespaces and types only.
  constexpr int tab = kNumberingTab;
  t.filter = tab::textBox(form, tab, "Text17", "Limited To:", "txt", kCol1, kRow1);
  t.prefix = tab::textBox(form, tab, "Text18", "prefix:", "a", kCol2, kRow1, 700);
  // The long caption needs 2000 twips: from 4380 the box starts at 6380 and ends at 7080, clear of
  // the suffix caption at 7460.
  t.start =
      tab::textBox(form, tab, "Text19", "Start Num In MidSec:", "1", kCol3 - 300, kRow1, 2000, 700);
  t.start->setToolTip(QStringLiteral("start number in middle section of new name"));
  // Placed at 1000 twips, below the buttons, which end at 875 (560 + 315).
  t.digits =
      tab::textBox(form, tab, "Text28", "digit In MidSec:", "4", kCol1, kRow2 + 440, 1600, 700);
  t.suffix = tab::textBox(form, tab, "Text36", "suffix:", QString(), kCol4 + 500, kRow1, 700);
  auto* search = tab::button(form, tab, "Command6", "Search Type", "Search With limited type",
                             kButtons1, kRow2);
  auto* number = tab::button(form, tab, "Command20", "Rename in List", "rename inside list view",
                             kButtons2, kRow2);
  auto* write = tab::button(form, tab, "Command9", "Rename in Lib",
                            "Rename Selected docs inside book lib", kButtons3, kRow2);
  // `t` is local, so the handlers copy its pointers; the form is captured by reference and must
  // outlive them.
  tab::onClick(form, search, [&form, t] { searchNumbering(form, t); });
  tab::onClick(form, number, [&form, t] { numberRows(form, t); });
  tab::onClick(form, write, [&form] { writeNumbered(form); });
}

void addRenamingTabs(Form批量修改书库& form) {
  // The tabs' handlers live as long as the window, which is never destroyed
  // before the program ends.
  static LibraryTabs tabs(form);
  // The type of `tabs` selects the library overloads, and `true` has to go with it to select the
  // library captions.
  connectTypeTab(tabs, buildTypeTab(form, true));
  connectNumberTab(tabs, buildNumberTab(form, true));
  connectCutTab(tabs, buildCutTab(form, true));
  connectReplaceTab(tabs, buildReplaceTab(form, true));
  connectClassTab(tabs, buildContainerTab(form, true));
}

void addRenamingTabs(Form批量处理文件& form) {
  // Static for the same reason as the library's object: the click handlers refer to it later.
  static FileTabs tabs(form);
  connectTypeTab(tabs, buildTypeTab(form, false));
  connectNumberTab(tabs, buildNumberTab(form, false));
  connectCutTab(tabs, buildCutTab(form, false));
  connectReplaceTab(tabs, buildReplaceTab(form, false));
  connectFolderTab(tabs, buildContainerTab(form, false));
}

}  // namespace bulk::ui
