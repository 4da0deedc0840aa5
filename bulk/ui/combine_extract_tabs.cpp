/*
 * Puts the combine and extraction tabs on both bulk windows and carries out their commands. A
 * search replaces the engine's work list and copies it into the tab's list; the later commands
 * work from that list, so a search has to come first. On the extraction tab a row holds a proposed
 * name beside the old one, the mode combo, index buttons and replace button work on the proposals,
 * and the apply button does the renaming. The work list is shared with other tabs, so rows carry
 * an id, a path or a row number that is checked before use.
 */
#include "bulk/ui/combine_extract_tabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <array>
#include <functional>
#include <type_traits>

#include "bulk/modtxtreplace.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "bulk/ui/tab_controls.h"
#include "foundation/cls_file_path.h"
#include "foundation/replace_question.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/form_basics.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"

namespace bulk::ui {
namespace {

using tab::pick;

constexpr int kCombineTab = 13;
constexpr int kExtractTab = 14;
// List and tab numbers differ: list 13 stands on tab 14, while tab 13 has the combine list box
// instead of a list view.
constexpr int kExtractList = 13;
// Places of the tabs' controls, in twips; row 1 starts beside the frame's
// sort or mode combo.
constexpr int kRow1 = 120;
constexpr int kRow2 = 560;
// The same height as the form's select-all button, which stands at the right end of this row.
constexpr int kRow3 = 1065;
constexpr int kRowHeight = 315;
// A shortened path fits its column less this margin.
constexpr int kPathMargin = 100;

// ---- Tab 13: combining ----

struct CombineTab {
  QLineEdit* filter = nullptr;
  QCheckBox* tagged = nullptr;
  // Null in the files window, which has no such box; combineBooks, its one reader, runs in the
  // library window alone.
  QCheckBox* deleteSources = nullptr;
  QLineEdit* target = nullptr;
  // Null in the library window, where the target is a name and not a file; connectTabs tests it
  // before connecting.
  QPushButton* choose = nullptr;
  QPushButton* search = nullptr;
  QPushButton* combine = nullptr;
};

// `lib` picks the captions and decides which of the two optional controls exist. The form must
// have placed its button 0 already, as its tooltip is set here without a null check.
CombineTab buildCombineTab(BulkForm& f, bool lib) {
  CombineTab t;
  constexpr int tab = kCombineTab;
  t.filter = tab::textBox(f, tab, "Text29", "Limited To:", "txt", 3600, kRow1, 1000, 800);
  t.tagged = tab::checkBox(f, tab, "Check15", "Title as Tag", true, 5600, kRow1);
  if (lib) {
    t.tagged->setToolTip(QStringLiteral("Tag the start of doc in new doc "));
    t.deleteSources = tab::checkBox(f, tab, "Check9", "Del Src Doc", false, 7300, kRow1);
    t.deleteSources->setToolTip(QStringLiteral("Delete src docs after combination"));
  }
  t.target = tab::textBox(f, tab, "Text30", pick(lib, "new doc Name:", "New File:"), QString(), 120,
                          kRow2, 1400, 6000);
  if (!lib) {
    t.choose =
        tab::button(f, tab, "Command37", "...", "Select a new file combined to", 7600, kRow2, 500);
  }
  t.search = tab::button(
      f, tab, "Command34", pick(lib, "Search Type", "Search Files"),
      pick(lib, "Search Docs with limited doc type", "Search files by Assigned extension"), 120,
      kRow3);
  t.combine = tab::button(f, tab, "Command35", pick(lib, "Combine Docs", "Do Combine"),
                          pick(lib, "Combine selected docs to a new doc inside lib",
                               "Do combine selected files to the newe file"),
                          1900, kRow3);
  f.Command36(0)->setToolTip(
      pick(lib, "Select all docs in listview", "Select all records in listview"));
  return t;
}

// The selected items of the combine list, top to bottom, as (position from
// 1, item).
std::vector<std::pair<int, QListWidgetItem*>> selectedCombineItems(QListWidget& list) {
  std::vector<std::pair<int, QListWidgetItem*>> items;
  for (int i = 0; i < list.count(); ++i) {
    // The position counts the unselected items too: with the second and fifth item selected, the
    // positions are 2 and 5.
    if (list.item(i)->isSelected()) items.emplace_back(i + 1, list.item(i));
  }
  return items;
}

// Searches the selected class, then shows the found books in the combine list. With no class
// selected it leaves the old list and the status line as they are.
void searchCombine(Form批量修改书库& form, const CombineTab& t) {
  const qint32 cls = form.selectedClassID();
  if (cls == 0) return;
  platform::ui::WaitCursorScope wait;
  LibraryBulk& engine = form.engine();
  const int found = engine.runBusy([&] {
    // Emptied first, so that the rows of an earlier search, perhaps from another tab, don't stay
    // among the new ones.
    engine.clearWorkList();
    // The last argument is what the extraction tab's "Inc SubClass" box sets; a combine search
    // always leaves it off.
    return engine.searchBooks(cls, t.filter->text(), false);
  });
  // Called after the search's runBusy has returned, because the filling makes a busy run of its
  // own.
  form.fillCombineList();
  // The count is the search's, so it can exceed the items shown when Stop cut the filling short.
  form.showStatus(QString::number(found) + QStringLiteral(" docs searched."));
}

// Turns the selected items into book ids by way of their work-list rows and has the store combine
// them under the title in the box. The message is collected in `status` and shown after the block,
// when the hourglass is gone.
void combineBooks(Form批量修改书库& form, const CombineTab& t) {
  const qint32 cls = form.selectedClassID();
  store::Library* store = form.cbook();
  if (cls == 0 || store == nullptr) return;
  const QString title = tab::trimmed(t.target);
  if (title.isEmpty()) {
    form.showStatus(QStringLiteral("Please select a new doc name to combine to first."));
    return;
  }
  QString status;
  {
    platform::ui::WaitCursorScope wait;
    LibraryBulk& engine = form.engine();
    // Index 0 is a filler and the ids start at 1, so the count is the size less 1: books 7 and 9
    // give 0, 7, 9 and n = 2.
    IdArray ids{0};
    // Rows of a work list another tab has replaced stand for other books.
    if (form.combineListIsCurrent()) {
      for (const auto& [position, item] : selectedCombineItems(form.List1())) {
        // The item's data is the row number as text, checked against the present number of rows; a
        // result of 0 or less is skipped.
        const int row = rowOfTag(item->data(Qt::UserRole).toString(), engine.workCount());
        if (row > 0) ids.push_back(engine.row(row).id);
      }
    }
    const auto n = static_cast<qint32>(ids.size()) - 1;
    // Reached with nothing selected and also when the list is out of date, as no ids are gathered
    // then.
    if (n == 0) {
      status = QStringLiteral("No available docs to process.");
    } else if (store->combineNR(ids, n, cls, title, t.tagged->isChecked(),
                                t.deleteSources->isChecked()) != 0) {
      status = QStringLiteral("selected docs combined to <") + title + QStringLiteral(">.");
    } else if (!store->lastError().isEmpty()) {
      // Answering No to the overwrite question leaves no failure behind.
      status = QStringLiteral("Combining failure.");
    }
  }
  // After a declined overwrite the status is empty, and the line keeps its old text.
  if (!status.isEmpty()) form.showStatus(status);
}

// Searches the source folder and fills the combine list. On the way it proposes a target file, but
// just when the box is empty, so a name already entered is kept.
void searchCombine(Form批量处理文件& form, const CombineTab& t) {
  const QString folder = form.sourceFolder();
  if (folder.isEmpty()) return;
  platform::ui::WaitCursorScope wait;
  const clsFilePath& fp = form.engine().filePath();
  if (tab::trimmed(t.target).isEmpty()) {
    // The new file is proposed next to the source folder, named after it.
    QString parent = fp.parentPath(folder);
    // A folder without a parent gets no proposal. For /data/in with the parent /data, the slash is
    // added and the box gets /data/in.txt; a parent that ends in a slash gets no second one.
    if (!parent.isEmpty()) {
      if (!parent.endsWith(u'/')) parent += u'/';
      t.target->setText(parent + fp.GetFileName(folder) + QStringLiteral(".txt"));
    }
  }
  FileBulk& engine = form.engine();
  const int found = engine.runBusy([&] {
    engine.clearWorkList();
    return engine.searchFiles(folder, t.filter->text(), false);
  });
  form.fillCombineList();
  form.showStatus(QString::number(found) + QStringLiteral(" files searched."));
}

// Takes the paths from the items' texts and not from the work list, so the list stays usable after
// another tab has searched. An empty name or selection isn't caught here: it goes to
// combineFilesTo, whose answer becomes the status.
void combineFiles(Form批量处理文件& form, const CombineTab& t) {
  const QString file = tab::trimmed(t.target);
  std::vector<Modtxtreplace::NumberedFile> files;
  for (const auto& [position, item] : selectedCombineItems(form.List1())) {
    files.push_back({position, item->text()});
  }
  QString status;
  {
    platform::ui::WaitCursorScope wait;
    status =
        Modtxtreplace::combineFilesTo(form.engine().filePath(), file, files, t.tagged->isChecked());
  }
  if (!status.isEmpty()) form.showStatus(status);
}

void chooseCombinedFile(Form批量处理文件& form, const CombineTab& t) {
  // One dialog object serves all calls and lives until the program ends.
  static CommonDialog dialog;
  // The dialog starts from the name in the box or, when that is blank, from the form's last
  // folder.
  const QString start = t.target->text().trimmed().isEmpty() ? form.lastFolder() : t.target->text();
  // The combining asks before it replaces the file.
  const foundation::OwnReplaceQuestion combiningAsks;
  const QString chosen = form.engine().filePath().getAfile(
      dialog, QStringLiteral("Please Select A File To Save Data."), false, start,
      QStringLiteral("Text File(*.txt)|*.txt"));
  // An empty answer leaves the box as it was.
  if (!chosen.isEmpty()) t.target->setText(chosen);
}

// Fills the combine list box from the work list, hidden meanwhile; Stop ends
// it. Each item's data is its work-list row.
template <typename Engine>
void fillCombineBox(Engine& engine, QListWidget& box,
                    const std::function<QString(int row)>& textOf) {
  engine.runBusy([&] {
    box.clear();
    box.setVisible(false);
    const int rows = engine.workCount();
    for (int row = 1; row <= rows; ++row) {
      auto* item = new QListWidgetItem(textOf(row), &box);
      // Kept as text because combineBooks reads it back as a tag; sortCombineList carries it along
      // when it reorders the items.
      item->setData(Qt::UserRole, QString::number(row));
      // Lets waiting messages run, so that a click on Stop can arrive and be seen by the next
      // test. The item is added before that, so a stopped list still holds the current row.
      engine.pumpNow();
      if (engine.stopRequested()) break;
    }
    box.setVisible(true);
    return box.count();
  });
}

// ---- Tab 14: title extraction ----

struct ExtractTab {
  QLineEdit* filter = nullptr;
  // Null in the files window, where the search leaves subfolders out of the choice and passes a
  // fixed false.
  QCheckBox* lower = nullptr;
  QLineEdit* find = nullptr;
  QLineEdit* replacement = nullptr;
  QPushButton* search = nullptr;
  QPushButton* apply = nullptr;
  QPushButton* replace = nullptr;
  // The order counts: a button's place here is the number that press hands to editIndex.
  std::array<QPushButton*, 3> index{};
};

ExtractTab buildExtractTab(BulkForm& f, bool lib) {
  ExtractTab t;
  constexpr int tab = kExtractTab;
  f.Text34().setToolTip(pick(lib, "max length of title in character", ""));
  t.filter = tab::textBox(f, tab, "Text31", "Limited To:", "txt", 6200, kRow1, 1000, 800);
  if (lib) t.lower = tab::checkBox(f, tab, "Check10", "Inc SubClass", false, 8200, kRow1);
  QWidget& page = f.tabPage(tab);
  t.find = toolkit::form::addControl<QLineEdit>(page, QStringLiteral("Text32"), 120, kRow2, 2000,
                                                kRowHeight);
  t.find->setText(pick(lib, "src", "src string "));
  t.replace = tab::button(
      f, tab, "Command40", pick(lib, "Replace-\u3009", "Replace title-\u3009"),
      pick(lib, "replace titles for all docs with find/replace right", "replace title in listview"),
      2220, kRow2);
  t.replacement = toolkit::form::addControl<QLineEdit>(page, QStringLiteral("Text33"), 3920, kRow2,
                                                       2000, kRowHeight);
  t.replacement->setText(pick(lib, "new", "replace string "));
  const char* captions[3] = {"Ins Idx Bef", lib ? "Ins Idx aft" : "Ins Idx After", "Remove Idx"};
  const char* tips[3] = {"Insert index before title", "Insert index after title",
                         lib ? "" : "Remove index before or after title"};
  // The buttons are 1300 wide and start 1400 apart, at 6100, 7500 and 8900, which leaves gaps of
  // 100.
  for (int i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("Command41(%1)").arg(i);
    t.index[static_cast<size_t>(i)] =
        tab::button(f, tab, name, captions[i], tips[i], 6100 + i * 1400, kRow2, 1300);
  }
  t.search = tab::button(
      f, tab, "Command38", pick(lib, "Search Type", "Search Files"),
      pick(lib, "Search docs with limited doc type", "Search files by Assigned extension"), 120,
      kRow3);
  t.apply = tab::button(
      f, tab, "Command39", pick(lib, "Extract Title", "Do Extract"),
      pick(lib, "Do Extract for selected docs inside  lib", "Do xtract title as file name in OS"),
      1900, kRow3);
  return t;
}

// Gives the list's first `count` columns their captions and widths in
// twips, adding the columns it lacks.
void setExtractColumns(platform::ui::ListControl& list,
                       const std::vector<std::pair<QString, double>>& columns, int count) {
  while (list.columnHeaderCount() < count) list.addColumnHeader();
  // `columns` may be shorter than `count`: the files window asks for four columns and describes
  // three, so the fourth keeps its caption and width. It must not be longer, or a header that was
  // not added would be used. Headers count from 1, hence the + 1.
  for (size_t i = 0; i < columns.size(); ++i) {
    platform::ui::ColumnHeader* header = list.columnHeader(static_cast<int>(i) + 1);
    header->setText(columns[i].first);
    header->setWidth(platform::ui::twipsToPixels(columns[i].second));
  }
}

// Finds the class by the text in the source box, searches it and lists each book with its title
// twice, as proposal and as old title. An unknown class ends the command before the list is
// touched.
void searchExtract(Form批量修改书库& form, const ExtractTab& t) {
  platform::ui::WaitCursorScope wait;
  toolkit::QtComboBox box(form.text1());
  const qint32 cls = clsFilePath().getItemDatafromCombo(box, form.text1().currentText().trimmed());
  if (cls == 0) return;
  LibraryBulk& engine = form.engine();
  toolkit::ReportListView& list = form.lvws(kExtractList);
  const int found = engine.runBusy([&] {
    engine.clearWorkList();
    // The result is dropped here; the lambda returns the number of rows in the work list instead.
    engine.searchBooks(cls, t.filter->text(), t.lower->isChecked());
    const double third = platform::ui::pixelsToTwips(list.width()) / 3.0;
    setExtractColumns(
        list, {{QStringLiteral("New Title"), third}, {QStringLiteral("Old Title"), third}}, 2);
    list.clear();
    for (int n = 1; n <= engine.workCount(); ++n) {
      const BookRow& row = engine.row(n);
      // The item's own text is the proposal and subitem 1 the old title. They start equal, and
      // applyTitles passes over a row where they still are.
      platform::ui::ListItem& item = list.add(list.count() + 1, QString(), row.bt);
      item.setSubItem(1, row.bt);
      // The book's id, not its row number, so the list still names the right books after another
      // tab has refilled the work list.
      item.setTag(QString::number(row.id));
    }
    return engine.workCount();
  });
  form.showStatus(QString::number(found) + QStringLiteral(" docs searched."));
}

// Does the same for the files of the source folder, with a third column for the path.
void searchExtract(Form批量处理文件& form, const ExtractTab& t) {
  platform::ui::WaitCursorScope wait;
  const QString folder = form.sourceFolder();
  if (folder.isEmpty()) return;
  FileBulk& engine = form.engine();
  const clsFilePath& fp = engine.filePath();
  toolkit::ReportListView& list = form.lvws(kExtractList);
  const int found = engine.runBusy([&] {
    engine.clearWorkList();
    engine.searchFiles(folder, t.filter->text(), false);
    // The widths share the list as 1 + 1 + 4 sixths: 12000 twips give 2000, 2000 and 8000, and
    // paths are shortened to 8000 - 100 = 7900.
    const double sixth = platform::ui::pixelsToTwips(list.width()) / 6.0;
    setExtractColumns(list,
                      {{QStringLiteral("New Name"), sixth},
                       {QStringLiteral("Old Name"), sixth},
                       {QStringLiteral("File Name"), 4 * sixth}},
                      4);
    list.clear();
    const int pathWidth = static_cast<int>(4 * sixth) - kPathMargin;
    for (int n = 1; n <= engine.workCount(); ++n) {
      const QString& path = engine.row(n).oldPath;
      const QString title = fp.getFileTitleName(path);
      platform::ui::ListItem& item = list.add(list.count() + 1, QString(), title);
      item.setSubItem(1, title);
      item.setSubItem(2, Modtree3::compactPath(path, pathWidth));
      // The column holds a shortened path, so the full one goes into the tag for the commands that
      // need the file itself.
      item.setTag(path);
    }
    return engine.workCount();
  });
  form.showStatus(QString::number(found) + QStringLiteral(" files searched."));
}

// The index buttons act on the release of the left mouse button alone.
class IndexButtons : public QObject {
 public:
  // The form is the parent, so it deletes this object and the reference kept to it stays valid.
  IndexButtons(BulkForm& form, const ExtractTab& t) : QObject(&form), m_form(form), m_tab(t) {
    for (QPushButton* button : t.index) button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      for (int i = 0; i < 3; ++i) {
        // The command runs first and the event then goes on to the button, which still has to see
        // the release to come up again.
        if (watched == m_tab.index[static_cast<size_t>(i)]) m_form.runCommand([&] { press(i); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // An empty answer from editIndex leaves the status line alone.
  void press(int button) {
    QString status;
    {
      platform::ui::WaitCursorScope wait;
      status = Modtxtreplace::editIndex(m_form.lvws(kExtractList), button);
    }
    if (!status.isEmpty()) m_form.showStatus(status);
  }

  BulkForm& m_form;
  ExtractTab m_tab;
};

// The message tells that the pass is over, not that any proposal changed; it appears even when
// nothing matched.
void replaceProposals(BulkForm& form, const ExtractTab& t, bool lib) {
  {
    platform::ui::WaitCursorScope wait;
    Modtxtreplace::replaceInProposals(form.lvws(kExtractList), t.find->text(),
                                      t.replacement->text());
  }
  form.showStatus(pick(lib, "replaceing finished.", "replace finished."));
}

// Writes the proposals of the list's rows to the store as titles. Without an open store it ends
// with no message.
void applyTitles(Form批量修改书库& form) {
  store::Library* store = form.cbook();
  if (store == nullptr) return;
  int done = 0;
  {
    platform::ui::WaitCursorScope wait;
    done = Modtxtreplace::applySelected(
        form.engine(), form.lvws(kExtractList), [store](platform::ui::ListItem& item) {
          // The comparison comes first, so an unchanged title costs no call to the store. The
          // result is true just when changeBT reports success.
          return item.text() != item.subItem(1) && store->changeBT(item.tag().toInt(), item.text());
        });
  }
  form.showStatus(QString::number(done) + QStringLiteral(" docs renamed."));
}

// The file side of applyTitles: renameToProposal gets each row handed to the callback and does the
// renaming. The callback may hold `fp` by reference, as it is used within this call.
void applyNames(Form批量处理文件& form) {
  int done = 0;
  {
    platform::ui::WaitCursorScope wait;
    const clsFilePath& fp = form.engine().filePath();
    done = Modtxtreplace::applySelected(
        form.engine(), form.lvws(kExtractList),
        [&fp](platform::ui::ListItem& item) { return Modtxtreplace::renameToProposal(fp, item); });
  }
  form.showStatus(QString::number(done) + QStringLiteral(" files renamed."));
}

// The controls and commands both windows share; `Form` supplies its own
// searches, combine and apply.
template <typename Form>
void connectTabs(Form& form, bool lib) {
  // The handlers copy the struct, as this local is gone when they run; the controls it points to
  // must therefore be set before connecting.
  const CombineTab c = buildCombineTab(form, lib);
  // The type of `form` picks the overload, so both windows share this line.
  tab::onClick(form, c.search, [&form, c] { searchCombine(form, c); });
  tab::onClick(form, c.combine, [&form, c] {
    // The test is made at compile time, because combineBooks doesn't accept the files window nor
    // combineFiles the library window.
    if constexpr (std::is_same_v<Form, Form批量修改书库>) {
      combineBooks(form, c);
    } else {
      combineFiles(form, c);
    }
  });
  if (c.choose != nullptr) {
    tab::onClick(form, c.choose, [&form, c] {
      if constexpr (std::is_same_v<Form, Form批量处理文件>) chooseCombinedFile(form, c);
    });
  }

  const ExtractTab t = buildExtractTab(form, lib);
  tab::onClick(form, t.search, [&form, t] { searchExtract(form, t); });
  tab::onClick(form, t.replace, [&form, t, lib] { replaceProposals(form, t, lib); });
  tab::onClick(form, t.apply, [&form] {
    if constexpr (std::is_same_v<Form, Form批量修改书库>) {
      applyTitles(form);
    } else {
      applyNames(form);
    }
  });
  // Not stored, as the form owns it. It needs the index buttons, so it comes after
  // buildExtractTab.
  new IndexButtons(form, t);
}

}  // namespace

// Adds the tabs and hands the form its extraction, which the form calls when a mode is chosen in
// the combo of tab 14.
void addCombineExtractTabs(Form批量修改书库& form) {
  connectTabs(form, true);
  form.setExtraction([&form](const QString& mode, int maxLen) {
    form.extractTitles(form.lvws(kExtractList), mode, maxLen);
  });
}

void addCombineExtractTabs(Form批量处理文件& form) {
  connectTabs(form, false);
  form.setExtraction([&form](const QString& mode, int maxLen) {
    form.extractNames(form.lvws(kExtractList), mode, maxLen);
  });
}

// ---- The windows' members ----

void Form批量修改书库::fillCombineList() {
  // Notes which work list the row numbers belong to, before the box is filled from it;
  // combineBooks uses them just while combineListIsCurrent holds.
  m_combineRows = m_engine.generation();
  fillCombineBox(m_engine, List1(), [this](int row) { return m_engine.row(row).bt; });
}

// Turns the mode's text into its parts and proposes titles either by a tag or by a line. A text
// that stands for no mode leaves the list unchanged.
void Form批量修改书库::extractTitles(platform::ui::ListControl& list, const QString& mode,
                                     int maxLen) {
  const auto chosen = Modtxtreplace::chosenMode(mode, true);
  if (!chosen) return;
  if (chosen->byTag) {
    setTitlesByTag(list, chosen->tag, chosen->after, maxLen);
  } else {
    setTitlesByLine(list, chosen->n, chosen->joined, maxLen);
  }
}

namespace {

// Makes the function that fetches a row's text from its tag, the book id set by searchExtract.
// With no store it gives an empty text, so the callers need no null check.
Modtxtreplace::TextOfTag bookText(store::Library* store) {
  return [store](const QString& tag) {
    return store != nullptr ? store->getTextNR(tag.toInt()) : QString();
  };
}

}  // namespace

void Form批量修改书库::setTitlesByLine(platform::ui::ListControl& list, int n, bool joined,
                                       int maxLen) {
  Modtxtreplace::proposalsByLine(list, bookText(cbook()), n, joined, maxLen);
}

void Form批量修改书库::setTitlesByTag(platform::ui::ListControl& list, const QString& tag,
                                      bool after, int maxLen) {
  Modtxtreplace::proposalsByTag(list, bookText(cbook()), tag, after, maxLen);
}

// Notes no generation, unlike the library window, as combineFiles works from the paths shown and
// not from row numbers.
void Form批量处理文件::fillCombineList() {
  fillCombineBox(m_engine, List1(), [this](int row) { return m_engine.row(row).oldPath; });
}

// Passes no source of text, unlike extractTitles: the rows carry the full paths of their files as
// tags.
void Form批量处理文件::extractNames(platform::ui::ListControl& list, const QString& mode,
                                    int maxLen) {
  const auto chosen = Modtxtreplace::chosenMode(mode, false);
  if (!chosen) return;
  if (chosen->byTag) {
    Modtxtreplace::setNamesByTag(list, chosen->tag, chosen->after, maxLen);
  } else {
    Modtxtreplace::setNamesByLine(list, chosen->n, chosen->joined, maxLen);
  }
}

}  // namespace bulk::ui
