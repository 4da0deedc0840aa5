/*
 * Exercises the history lists kept in combo and list boxes, their storage in settings and list
 * files, and the file dialog of clsFilePath. In-memory controls stand in for real ones, so a test
 * can set a selection and read back entries, item data, shown text and tag. The Histories tests
 * pass one combo through adding, saving and loading, often checking with a second, fresh combo.
 * The FileDialogs tests queue answers on a scripted prompter before calling getAfile, which uses
 * them up in order; an answer left over or missing would shift those that follow.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/replace_question.h"
#include "platform/window_services/list_boxes.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

// A combo box with an edit field, kept in memory.
class MemoryCombo : public platform::ui::ComboBox {
 public:
  struct Entry {
    QString text;
    qint32 data = 0;
  };
  std::vector<Entry> entries;
  int selected = -1;
  QString shown;
  QString tagText;

  // The tag outlives a clear; entries, selection and shown text do not.
  void clear() override {
    entries.clear();
    selected = -1;
    shown.clear();
  }
  void addItem(const QString& text) override { entries.push_back({text, 0}); }
  // The selection is not adjusted, so after a removal the same index may mean the next entry.
  void removeItem(int i) override {
    if (holds(i)) entries.erase(entries.begin() + i);
  }
  int listCount() const override { return static_cast<int>(entries.size()); }
  int listIndex() const override { return selected; }
  // An index outside the list becomes -1, the value for no selection. The shown text is not
  // updated from the chosen entry, so a test sees just the text that was set explicitly.
  void setListIndex(int i) override { selected = holds(i) ? i : -1; }
  QString list(int i) const override { return holds(i) ? entries[i].text : QString(); }
  void setList(int i, const QString& t) override {
    if (holds(i)) entries[i].text = t;
  }
  qint32 itemData(int i) const override { return holds(i) ? entries[i].data : 0; }
  void setItemData(int i, qint32 d) override {
    if (holds(i)) entries[i].data = d;
  }
  QString text() const override { return shown; }
  void setText(const QString& t) override { shown = t; }
  QString tag() const override { return tagText; }
  void setTag(const QString& t) override { tagText = t; }

  QStringList texts() const {
    QStringList l;
    for (const auto& e : entries) l << e.text;
    return l;
  }

 private:
  // Guards the indexed accessors: outside 0 to listCount() - 1 reads give an empty string or 0,
  // and writes do nothing.
  bool holds(int i) const { return i >= 0 && i < listCount(); }
};

class MemoryList : public platform::ui::ListBox {
 public:
  QStringList items;
  int listCount() const override { return static_cast<int>(items.size()); }
  QString list(int i) const override { return items.value(i); }
  void addItem(const QString& t) override { items << t; }
};

class Histories : public testsupport::TempDirTest {
 protected:
  // Rewrites the same h.ini on each call, so a case starts from its own text and not from keys of
  // the one before.
  cInifile iniWith(const QByteArray& text) {
    cInifile ini;
    ini.setPath(writeFile("h.ini", text));
    return ini;
  }
  clsFilePath fp;
  MemoryCombo combo;
};

TEST_F(Histories, LoadingFromTheSettingsFile) {
  // The count decides what is read: missing or 0 gives an empty list and even currItem is ignored,
  // and a key above the count is left out. Empty items are skipped without ending the load. item01
  // is not taken for item1. With a count of 2000000000 the two existing items, 1 and 7, must still
  // be found in spite of the gap.
  struct Case {
    const char* name;
    QByteArray ini;
    QStringList items;
    QString shown;
  } cases[] = {
      {"missing count", "[H]\r\nitem1=a\r\ncurrItem=a\r\n", {}, ""},
      {"zero count", "[H]\r\nitemCount=0\r\nitem1=a\r\ncurrItem=a\r\n", {}, ""},
      {"empty second item",
       "[H]\r\nitemCount=3\r\nitem1=a\r\nitem2=\r\nitem3=c\r\ncurrItem=x\r\n",
       {"a", "c"},
       "x"},
      {"keys above the count", "[H]\r\nitemCount=1\r\nitem1=a\r\nitem2=b\r\n", {"a"}, ""},
      {"keys out of order",
       "[H]\r\nitem2=b\r\nitem01=z\r\nitem1=a\r\nitemCount=2\r\n",
       {"a", "b"},
       ""},
      {"damaged count", "[H]\r\nitemCount=2000000000\r\nitem1=a\r\nitem7=b\r\n", {"a", "b"}, ""},
  };
  for (const auto& c : cases) {
    cInifile ini = iniWith(c.ini);
    // Loading must replace what the combo holds: "old" is in none of the expected lists, not even
    // the empty ones.
    combo.addItem("old");
    fp.comboLoadFromIni(combo, ini, "H");
    EXPECT_EQ(combo.texts(), c.items) << c.name;
    EXPECT_EQ(combo.text(), c.shown) << c.name;
  }
}

TEST_F(Histories, SavedHistoryLoadsBack) {
  cInifile ini = iniWith("");
  for (const QString t : {"/a", "/b", "/c"}) fp.comboAddItem(combo, t, 20);
  // The typed text is not one of the entries, so it has to be stored separately to come back.
  combo.setText("/typed");
  fp.comboSaveToIni(combo, ini, "FastAddLibrarysList");
  MemoryCombo again;
  fp.comboLoadFromIni(again, ini, "FastAddLibrarysList");
  EXPECT_EQ(again.texts(), QStringList({"/a", "/b", "/c"}));
  EXPECT_EQ(again.text(), "/typed");
}

TEST_F(Histories, AddingFindsExactlyAndKeepsItemData) {
  EXPECT_EQ(fp.comboAddItem(combo, "Lib", 20, 7), 0);
  // A repeated text returns the index it already has, and its data stays 7 instead of becoming 9.
  // Matching is by case, so "lib" becomes a second entry at index 1.
  EXPECT_EQ(fp.comboAddItem(combo, "Lib", 20, 9), 0);
  EXPECT_EQ(combo.itemData(0), 7);
  EXPECT_EQ(fp.comboAddItem(combo, "lib", 20, 9), 1);
  EXPECT_EQ(combo.tag(), "1");
  EXPECT_EQ(combo.text(), "lib");
  EXPECT_EQ(fp.getItemDatafromCombo(combo, "lib"), 9);
  // 0 is the answer for an unknown text, the same value as item data that was never set.
  EXPECT_EQ(fp.getItemDatafromCombo(combo, "LIB"), 0);
}

TEST_F(Histories, AFullHistoryOverwritesAfterTheSelection) {
  // The entry after the selected one is overwritten: 4 leads to 5, 19 wraps round to 0, and no
  // selection (-1) leads to 0. The list stays at its limit of 20, and the tag records the index
  // used.
  struct Case {
    int selected;
    int overwritten;
  } cases[] = {{4, 5}, {19, 0}, {-1, 0}};
  for (const auto& c : cases) {
    MemoryCombo full;
    for (int i = 0; i < 20; ++i) fp.comboAddItem(full, QString::number(i), 20, i);
    full.setListIndex(c.selected);
    EXPECT_EQ(fp.comboAddItem(full, "new", 20, 99), c.overwritten) << c.selected;
    EXPECT_EQ(full.listCount(), 20);
    EXPECT_EQ(full.list(c.overwritten), "new");
    EXPECT_EQ(full.itemData(c.overwritten), 99);
    EXPECT_EQ(full.tag(), QString::number(c.overwritten));
  }
  // A limit of 0 means no limit, so the 50 texts are all kept.
  MemoryCombo unbounded;
  for (int i = 0; i < 50; ++i) fp.comboAddItem(unbounded, QString::number(i), 0);
  EXPECT_EQ(unbounded.listCount(), 50);
}

TEST_F(Histories, RemovingAndListBoxes) {
  for (const QString t : {"a", "b", "a"}) combo.addItem(t);
  // The last match goes, index 2 of a, b, a; removing the first would have left b, a. The 0 on the
  // next line comes with an unchanged list, so there it means that nothing was found.
  EXPECT_EQ(fp.comboRemoveItem(combo, "a"), 2);
  EXPECT_EQ(fp.comboRemoveItem(combo, "A"), 0);
  EXPECT_EQ(combo.texts(), QStringList({"a", "b"}));
  MemoryList list;
  EXPECT_EQ(fp.listboxAddItem(list, "x"), 0);
  EXPECT_EQ(fp.listboxAddItem(list, "y"), 1);
  EXPECT_EQ(fp.listboxAddItem(list, "x"), 0);
  EXPECT_EQ(fp.listboxAddItem(list, "X"), 2);
}

TEST_F(Histories, ListFiles) {
  const QString file = path("list.txt");
  // Loading from a list file that does not exist creates it and adds no entries.
  fp.comboLoadFromFile(combo, file);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(combo.listCount(), 0);

  for (const QString t : {"一", "", "three"}) combo.addItem(t);
  fp.comboSaveToFile(combo, file);
  MemoryCombo again;
  // Unlike loading from the settings file, this load appends, so "kept" stays in front. The empty
  // entry survives as an empty line.
  again.addItem("kept");
  fp.comboLoadFromFile(again, file);
  EXPECT_EQ(again.texts(), QStringList({"kept", "一", "", "three"}));

  // A list that cannot be written keeps the old one (root writes anyway).
  if (::geteuid() == 0) return;
  // Write permission is taken from the folder, not from the file. list.txt itself could still be
  // overwritten in place, so the old three entries survive only if saving has to create a new file
  // beside it.
  QFile::setPermissions(dir(), QFile::ReadOwner | QFile::ExeOwner);
  combo.addItem("four");
  fp.comboSaveToFile(combo, file);
  // Without write permission on the folder, the files in it could not be deleted afterwards.
  QFile::setPermissions(dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  MemoryCombo third;
  fp.comboLoadFromFile(third, file);
  EXPECT_EQ(third.listCount(), 3);
}

class FileDialogs : public testsupport::TempDirTest {
 protected:
  clsFilePath fp;
  CommonDialog cmg;
  testsupport::ScriptedPrompter prompter;
};

TEST_F(FileDialogs, FiltersGiveTheDefaultExtension) {
  const QString lib = writeFile("a.ebl", "x");
  // Spaces around the answer are trimmed. In the later calls the filter's extension is added to a
  // name without one: b becomes b.ebl. The filter "Access|*" gives .mdb, and an empty filter adds
  // nothing. Opening "a" finds a.ebl in the same way.
  prompter.answer(QString("  " + lib + "  "));
  EXPECT_EQ(fp.getAfile(cmg, "Open", true, QString(), "Ebook Library(ebl)|*.ebl"), lib);
  prompter.answer(path("b"));
  EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), "Ebook Library(ebl)|*.ebl"), path("b.ebl"));
  prompter.answer(path("c"));
  EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), "Access|*"), path("c.mdb"));
  prompter.answer(path("d"));
  EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), ""), path("d"));
  EXPECT_EQ(prompter.lastFilter(), "");
  prompter.answer(path("a"));
  EXPECT_EQ(fp.getAfile(cmg, "Open", true, QString(), "Ebook Library(ebl)|*.ebl"), lib);
}

TEST_F(FileDialogs, StartFolderAndTheLastName) {
  const QString lib = writeFile("sub/named.ebl", "x");
  prompter.answer(lib);
  fp.getAfile(cmg, "Open", true, lib, "L|*.ebl");
  // A file given as the starting point is offered without its extension.
  EXPECT_EQ(prompter.lastInitialPath(), dir() + "sub/named");
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_EQ(fp.getAfile(cmg, "Open", true, dir(), "L|*.ebl"), "");
  // Given just a folder, the dialog proposes the name chosen in the earlier call, so state is
  // carried from one call to the next. The cancelled dialog itself returns an empty string.
  EXPECT_EQ(prompter.lastInitialPath(), dir() + "named.ebl");
}

TEST_F(FileDialogs, OpenNeedsAnExistingFileSaveDoesNot) {
  prompter.answer(path("missing.ebl"));
  EXPECT_EQ(fp.getAfile(cmg, "Open", true, dir(), "L|*.ebl"), "");
  prompter.answer(path("new"));
  EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), "L|*.ebl"), path("new.ebl"));
  EXPECT_TRUE(prompter.done());
  EXPECT_TRUE(prompter.boxes().empty());
}

// The save dialog asks before an existing file is replaced, about the name
// that will be written once its extension is added; No answers "".
TEST_F(FileDialogs, SavingOverAnExistingFileAsksFirst) {
  const QString existing = writeFile("there.ebl", "x");
  const QString question = existing + " already exists.\nDo you want to replace it?";
  // The full name and the one without extension must lead to the same question about there.ebl.
  // Each call uses two answers, first the file and then the button.
  for (const QString& chosen : {existing, path("there")}) {
    prompter.answer(chosen);
    prompter.answer(platform::ui::vbNo);
    EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), "L|*.ebl"), "");
    ASSERT_FALSE(prompter.boxes().empty());
    EXPECT_EQ(prompter.boxes().back().prompt, question);
    EXPECT_EQ(prompter.boxes().back().title, "Save");
    // The second button, No, is the default, so pressing Enter does not replace the file.
    EXPECT_EQ(prompter.boxes().back().style,
              platform::ui::vbYesNo | platform::ui::vbExclamation | platform::ui::vbDefaultButton2);
    prompter.answer(chosen);
    prompter.answer(platform::ui::vbYes);
    EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), "L|*.ebl"), existing);
  }
  // A command that asks its own question is not asked twice.
  const size_t asked = prompter.boxes().size();
  {
    // While this object lives, getAfile leaves out its question, so a file name is the one answer
    // queued. The inner block ends its lifetime before the counts are compared.
    const foundation::OwnReplaceQuestion own;
    prompter.answer(existing);
    EXPECT_EQ(fp.getAfile(cmg, "Save", false, dir(), "L|*.ebl"), existing);
  }
  EXPECT_EQ(prompter.boxes().size(), asked);
  EXPECT_TRUE(prompter.done());
}

}  // namespace
