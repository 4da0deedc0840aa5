#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include <QTest>
#include "platform/shell/volumes.h"
#include "store/ctreebook.h"

#include "tests/manager_ui/disk_fixture.h"

namespace manager {

namespace {

using managertest::DiskPaneTest;
using platform::ui::ListView;

const QString kGbName = QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt");

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
}

// The load fills the pane for the volume Drive1 shows and leaves it hidden,
// in report view, sorted ascending by name; Command2 and the tool-bar key
// "path" show it.
TEST_F(DiskPaneTest, TheLoadFillsThePaneForDrive1AndTheButtonsShowIt) {
  start();
  auto* drive1 = child<QComboBox>("Drive1");
  ASSERT_GT(drive1->count(), 0);
  EXPECT_EQ(drive1->currentData().toString(), platform::shell::volumeRootOf(QDir::homePath()));
  platform::ui::TreeNode* root = tvw2()->find(QStringLiteral("1k"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), drive1->currentData().toString());
  EXPECT_EQ(root->text(), root->tag());
  EXPECT_EQ(tvw2()->selectedNode(), root);
  EXPECT_EQ(list()->view(), ListView::Report);
  EXPECT_TRUE(action("mnuViewReport")->isChecked());
  EXPECT_TRUE(action("mnuViewArrangeAZ")->isChecked());
  EXPECT_FALSE(action("mnuViewArrangeAuto")->isChecked());
  ASSERT_EQ(list()->columnHeaderCount(), 4);
  const char* captions[] = {"Name", "Size(K)", "Type", "Date LastUpdated"};
  const char* tags[] = {"str", "num", "str", "date"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(list()->columnHeader(i)->text(), QString::fromLatin1(captions[i - 1]));
    EXPECT_EQ(list()->columnHeader(i)->tag(), QString::fromLatin1(tags[i - 1]));
  }
  EXPECT_EQ(list()->columnHeader(2)->alignment(), platform::ui::ColumnAlignment::Right);
  EXPECT_EQ(list()->columnHeader(1)->icon(), QStringLiteral("up"));
  auto* frame = child<QGroupBox>("Frame1");
  EXPECT_FALSE(frame->isVisible());
  child<QPushButton>("Command2")->click();
  EXPECT_TRUE(frame->isVisible());
  frame->hide();
  form->commands().toolbarButtonClick(QStringLiteral("path"));
  EXPECT_TRUE(frame->isVisible());
}

// Folders and regular files, hidden ones included, never a symbolic link, in
// name order without regard to case; sizes in K rounded up, types from the
// MIME database, dates "YYYY/M/D H:M".
TEST_F(DiskPaneTest, FillsListFoldersAndFilesWithoutLinks) {
  startOnDisk();
  platform::ui::TreeNode* root = tvw2()->find(QStringLiteral("1k"));
  EXPECT_EQ(childNames(root), (QStringList{QStringLiteral(".hiddendir"), QStringLiteral("sub1"),
                                           QStringLiteral("Sub2")}));
  EXPECT_EQ(root->child()->key(), QStringLiteral("2k"));
  EXPECT_EQ(root->child()->tag(), disk + QStringLiteral("/.hiddendir"));
  EXPECT_EQ(form->diskPane().pathNodeCount(), 4);
  EXPECT_EQ(panelText(1), QStringLiteral("11 files, 3 sub paths."));

  const QStringList sorted = shownNames();
  EXPECT_EQ(sorted,
            (QStringList{QStringLiteral(".hidden"), QStringLiteral("k.bin"),
                         QStringLiteral("k1.bin"), QStringLiteral("my.report.doc"),
                         QStringLiteral("notes.backup"), QStringLiteral("one.bin"),
                         QStringLiteral("plain"), QStringLiteral("readonly.txt"),
                         QStringLiteral("zero.bin"), QString::fromUtf8("中文 名.txt"), kGbName}))
      << sorted.join(u'|').toStdString();
  for (int i = 1; i < sorted.size(); ++i)
    EXPECT_LE(sorted.at(i - 1).compare(sorted.at(i), Qt::CaseInsensitive), 0);

  const struct {
    const char* name;
    const char* size;
  } sizes[] = {{"zero.bin", "0"}, {"one.bin", "1"}, {"k.bin", "1"}, {"k1.bin", "2"}};
  for (const auto& row : sizes) {
    platform::ui::ListItem* item = fileItem(QString::fromLatin1(row.name));
    ASSERT_NE(item, nullptr) << row.name;
    EXPECT_EQ(item->subItem(1), QString::fromLatin1(row.size)) << row.name;
  }
  platform::ui::ListItem* text = fileItem(QString::fromUtf8("中文 名.txt"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->tag(), disk + QString::fromUtf8("/中文 名.txt"));
  EXPECT_EQ(text->key(), QString::number(text->index()) + QLatin1Char('k'));
  EXPECT_FALSE(text->subItem(2).isEmpty());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{1,2}$"))
                  .match(text->subItem(3))
                  .hasMatch())
      << text->subItem(3).toStdString();
  EXPECT_FALSE(text->smallIcon().isEmpty());
  EXPECT_FALSE(text->icon().isEmpty());
}

// The order without regard to case is QString's: letters that fold to
// another (Kelvin sign, final sigma, a title-case digraph), full-width letters
// that sort after the surrogates in UTF-16, and letters beyond U+FFFF; names
// equal but for case in their own order. Files changed in the same second
// share their date text, other seconds get their own.
TEST_F(DiskPaneTest, TheFillOrdersNamesAsTheCaseInsensitiveCompareAndDatesEachFile) {
  start();
  ASSERT_FALSE(HasFailure());
  QTemporaryDir folder;
  const QStringList names = {QStringLiteral("b.txt"),          QStringLiteral("B.txt"),
                             QStringLiteral("a.txt"),          QStringLiteral("A.TXT"),
                             QString::fromUtf8("ä.txt"),       QString::fromUtf8("Ä.txt"),
                             QString::fromUtf8("ß.txt"),       QStringLiteral("ss.txt"),
                             QString::fromUtf8("\u212A.txt"),  QStringLiteral("k.txt"),
                             QString::fromUtf8("Σ.txt"),       QString::fromUtf8("ς.txt"),
                             QString::fromUtf8("σa.txt"),      QString::fromUtf8("\u01C5.txt"),
                             QString::fromUtf8("\u01C6.txt"),  QString::fromUtf8("Ｚ.txt"),
                             QString::fromUtf8("ｚ.txt"),      QString::fromUtf8("\U00010400x"),
                             QString::fromUtf8("\U00010428y"), QString::fromUtf8("\U00010428x"),
                             QString::fromUtf8("\uFFFD.txt"),  QString::fromUtf8("中.txt")};
  const qint64 base = 1700000000;
  for (qsizetype i = 0; i < names.size(); ++i) {
    QFile file(folder.filePath(names.at(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << names.at(i).toStdString();
    file.close();
    // Pairs of files share a second; the pairs lie minutes apart.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(base + (i / 2) * 61);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  }
  QStringList expected = names;
  std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  showFolder(folder.path());
  EXPECT_EQ(shownNames(), expected) << shownNames().join(u'|').toStdString();
  for (qsizetype i = 0; i < names.size(); ++i) {
    platform::ui::ListItem* item = fileItem(names.at(i));
    ASSERT_NE(item, nullptr) << names.at(i).toStdString();
    EXPECT_EQ(
        item->subItem(3),
        QDateTime::fromSecsSinceEpoch(base + (i / 2) * 61).toString(QStringLiteral("yyyy/M/d H:m")))
        << names.at(i).toStdString();
  }
}

// Each file gets the description of the text after its first dot that does
// not start the name, and the pictures of the text after its last dot, both
// without regard to case, however many names share a part of them; in a
// large folder each file keeps its own size and path.
TEST_F(DiskPaneTest, EachFileShowsTheTypeAndPicturesOfItsOwnName) {
  start();
  ASSERT_FALSE(HasFailure());
  QTemporaryDir folder;
  const QStringList names = {
      QStringLiteral("a.tar.gz"), QStringLiteral("B.TAR.GZ"), QStringLiteral("c.gz"),
      QStringLiteral(".gz"),      QStringLiteral(".tar.gz"),  QStringLiteral("d.Gz"),
      QStringLiteral("x.hidden"), QStringLiteral(".hidden"),  QStringLiteral("plain"),
      QStringLiteral("e.txt"),    QStringLiteral(".txt"),     QStringLiteral("my.report.doc"),
      QStringLiteral("f.txt.gz"), QString::fromUtf8("名.TXT")};
  for (const QString& name : names) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
  }
  // Many more files, of fifty sizes.
  constexpr int kMore = 6000;
  for (int i = 0; i < kMore; ++i) {
    QFile file(folder.filePath(QStringLiteral("n%1.bin").arg(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(i % 50 * 1024));
  }
  showFolder(folder.path());
  ASSERT_EQ(list()->count(), names.size() + kMore);

  const auto after = [](const QString& name, qsizetype dot) {
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
  };
  QMimeDatabase mimes;
  store::Library& book = *form->cbook();
  QString noExtension;
  for (const QString& name : names) {
    platform::ui::ListItem* item = fileItem(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    const QString described = after(name, name.indexOf(QLatin1Char('.'), 1));
    if (described.isEmpty()) {
      if (noExtension.isNull()) noExtension = item->subItem(2);
      EXPECT_EQ(item->subItem(2), noExtension) << name.toStdString();
    } else {
      EXPECT_EQ(
          item->subItem(2),
          mimes.mimeTypeForFile(QStringLiteral("f.") + described, QMimeDatabase::MatchExtension)
              .comment())
          << name.toStdString();
    }
    const QString pictured = after(name, name.lastIndexOf(QLatin1Char('.')));
    EXPECT_EQ(item->smallIcon(), book.iconIndex(pictured, book.useImgSize())) << name.toStdString();
    EXPECT_EQ(item->icon(), book.iconIndex(pictured, book.useImgSize() + 16)) << name.toStdString();
  }
  EXPECT_NE(fileItem(QStringLiteral("a.tar.gz"))->subItem(2),
            fileItem(QStringLiteral(".tar.gz"))->subItem(2));
  EXPECT_NE(fileItem(QStringLiteral("c.gz"))->smallIcon(),
            fileItem(QStringLiteral("e.txt"))->smallIcon());
  QHash<QString, platform::ui::ListItem*> byName;
  for (int i = 1; i <= list()->count(); ++i)
    byName.insert(list()->item(i)->text(), list()->item(i));
  for (int i = 0; i < kMore; ++i) {
    platform::ui::ListItem* item = byName.value(QStringLiteral("n%1.bin").arg(i));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->subItem(1), QString::number(i % 50)) << i;
    EXPECT_EQ(item->tag(), folder.filePath(QStringLiteral("n%1.bin").arg(i))) << i;
  }
}

// A childless folder is read again on every click; a folder with children is
// not read again until it is refreshed.
TEST_F(DiskPaneTest, AFolderIsReadOnceUnlessItHasNoChildren) {
  startOnDisk();
  selectFolder(QStringLiteral("Sub2"));
  form->diskPane().showSelectedPath();
  EXPECT_EQ(folderNode(QStringLiteral("Sub2"))->children(), 0);
  EXPECT_EQ(panelText(1), QStringLiteral("0 files, 0 sub paths."));
  EXPECT_EQ(list()->count(), 0);
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), disk + QStringLiteral("/Sub2"));
  QDir().mkpath(disk + QStringLiteral("/Sub2/new"));
  form->diskPane().showSelectedPath();
  EXPECT_EQ(childNames(folderNode(QStringLiteral("Sub2"))), QStringList{QStringLiteral("new")});

  selectFolder(QStringLiteral("sub1"));
  form->diskPane().showSelectedPath();
  QDir().mkpath(disk + QStringLiteral("/sub1/later"));
  form->diskPane().showSelectedPath();
  EXPECT_EQ(childNames(folderNode(QStringLiteral("sub1"))), QStringList{QStringLiteral("inner")});
  form->diskPane().refreshFolder();
  EXPECT_EQ(childNames(folderNode(QStringLiteral("sub1"))),
            (QStringList{QStringLiteral("inner"), QStringLiteral("later")}));
  EXPECT_GT(form->diskPane().pathNodeCount(), 6) << "keys are never used twice";
}

// A folder selected with the keys fills the list and the key box as a click
// does, so an import takes the folder the window shows; type-ahead takes
// several letters.
TEST_F(DiskPaneTest, TheFolderTreesKeysFillTheListAsAClickDoes) {
  writeFile(QStringLiteral("disk/zz/leaf/f.txt"), "f");
  startOnDisk();
  form->show();
  form->diskPane().show();
  tvw2()->setFocus();
  tvw2()->find(QStringLiteral("1k"))->setExpanded(true);  // as the load leaves it
  // The folder selected is the one the key box, the status bar and the
  // file list show.
  const auto shows = [&](const QString& folder) {
    EXPECT_EQ(tvw2()->selectedNode()->tag(), folder);
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), folder);
    EXPECT_TRUE(panelText(1).startsWith(QString::number(list()->count()) + " files, "))
        << panelText(1).toStdString();
  };
  QTest::keyClicks(tvw2(), QStringLiteral("sub2"));
  shows(disk + QStringLiteral("/Sub2"));
  EXPECT_EQ(panelText(1), QStringLiteral("0 files, 0 sub paths."));
  QTest::keyClick(tvw2(), Qt::Key_Home);
  shows(tvw2()->find(QStringLiteral("1k"))->tag());
  EXPECT_GT(list()->count(), 5);
  QTest::keyClick(tvw2(), Qt::Key_Down);
  EXPECT_NE(tvw2()->selectedNode(), tvw2()->find(QStringLiteral("1k")));
  shows(tvw2()->selectedNode()->tag());
  // Right on a folder not yet read reads it, as a click does.
  selectFolder(QStringLiteral("zz"));
  ASSERT_EQ(folderNode(QStringLiteral("zz"))->children(), 0);
  QTest::keyClick(tvw2(), Qt::Key_Right);
  EXPECT_EQ(childNames(folderNode(QStringLiteral("zz"))), QStringList{QStringLiteral("leaf")});
  shows(disk + QStringLiteral("/zz"));
  QTest::keyClick(tvw2(), Qt::Key_Down);
  shows(disk + QStringLiteral("/zz/leaf"));
  EXPECT_EQ(panelText(1), QStringLiteral("1 files, 0 sub paths."));
}

// The first click on a header after the load sorts descending, the next
// ascending; sizes compare as numbers and dates as dates.
TEST_F(DiskPaneTest, HeaderClicksSortByTheColumnsKind) {
  writeFile(QStringLiteral("disk/nine.dat"), QByteArray(9 * 1024, 'n'));
  writeFile(QStringLiteral("disk/ten.dat"), QByteArray(10 * 1024, 't'));
  start();
  showFolder(disk);
  form->diskPane().fileListColumnClick(0);
  EXPECT_EQ(list()->columnHeader(1)->icon(), QStringLiteral("down"));
  QStringList names = shownNames();
  for (int i = 1; i < names.size(); ++i)
    EXPECT_GE(names.at(i - 1).compare(names.at(i), Qt::CaseSensitive), 0);
  form->diskPane().fileListColumnClick(1);
  EXPECT_EQ(list()->columnHeader(2)->icon(), QStringLiteral("up"));
  names = shownNames();
  EXPECT_LT(names.indexOf(QStringLiteral("nine.dat")), names.indexOf(QStringLiteral("ten.dat")))
      << "9 before 10";
  EXPECT_TRUE(action("mnuViewArrangeAZ")->isChecked()) << "the arrange marks stay";

  QFile old(disk + QStringLiteral("/zero.bin"));
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  old.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5)), QFileDevice::FileModificationTime);
  old.close();
  form->diskPane().refreshFileList();
  EXPECT_EQ(fileItem(QStringLiteral("zero.bin"))->subItem(3), QStringLiteral("2001/2/3 4:5"));
  form->diskPane().fileListColumnClick(3);
  EXPECT_EQ(shownNames().constLast(), QStringLiteral("zero.bin")) << "the oldest last";
  form->diskPane().arrangeFileList(false);
  EXPECT_EQ(shownNames().constFirst(), QStringLiteral("zero.bin"));
  EXPECT_FALSE(action("mnuViewArrangeZA")->isChecked());
}

// The four views keep the items and the selection; "&Auto Arrange" is open in
// the icon views only.
TEST_F(DiskPaneTest, TheFourViewsShowTheSameItemsAndSelection) {
  startOnDisk();
  form->diskPane().show();
  selectFile(QStringLiteral("k.bin"));
  fileItem(QStringLiteral("one.bin"))->setSelected(true);
  const char* items[] = {"mnuViewLargeIcons", "mnuViewSmallIcons", "mnuViewList", "mnuViewReport"};
  QMenu* viewMenu = form->commands().menuNamed(QStringLiteral("mnuView"));
  for (int mode = 0; mode < 4; ++mode) {
    action(items[mode])->trigger();
    EXPECT_EQ(static_cast<int>(list()->view()), mode);
    for (int other = 0; other < 4; ++other)
      EXPECT_EQ(action(items[other])->isChecked(), other == mode) << mode << other;
    QAbstractItemView& shown = list()->shownView();
    EXPECT_TRUE(shown.isVisible()) << mode;
    EXPECT_EQ(shown.model()->rowCount(), list()->count());
    EXPECT_TRUE(fileItem(QStringLiteral("k.bin"))->isSelected());
    EXPECT_TRUE(fileItem(QStringLiteral("one.bin"))->isSelected());
    emit viewMenu->aboutToShow();
    EXPECT_EQ(action("mnuViewArrangeAuto")->isEnabled(), mode <= 1) << mode;
  }
  action("mnuViewLargeIcons")->trigger();
  emit viewMenu->aboutToShow();
  action("mnuViewArrangeAuto")->trigger();
  EXPECT_TRUE(action("mnuViewArrangeAuto")->isChecked());
  EXPECT_TRUE(list()->autoArrange());
  action("mnuViewArrangeAuto")->trigger();
  EXPECT_FALSE(list()->autoArrange());
  EXPECT_FALSE(action("mnuViewArrangeAuto")->isChecked());

  // Ctrl+A in an icon view selects every item, through the view's keys.
  pressKey(&list()->shownView(), Qt::Key_A, Qt::ControlModifier);
  for (int i = 1; i <= list()->count(); ++i) EXPECT_TRUE(list()->item(i)->isSelected());
  // F5's command fills the list again for the selected folder.
  QFile::remove(disk + QStringLiteral("/one.bin"));
  action("mnuViewRefresh")->trigger();
  EXPECT_EQ(fileItem(QStringLiteral("one.bin")), nullptr);
}

// Backspace selects the folder's parent and leaves the list; Enter opens the
// file with the desktop; a double click opens a library as the library.
TEST_F(DiskPaneTest, KeysAndDoubleClickOfTheFileList) {
  const QString library = path(QStringLiteral("disk/books.dat"));
  {
    ctreebook store;
    ASSERT_TRUE(store.createBookMDB(library, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  startOnDisk();
  selectFolder(QStringLiteral("sub1"));
  const int items = list()->count();
  pressKey(list(), Qt::Key_Backspace);
  EXPECT_EQ(tvw2()->selectedNode()->key(), QStringLiteral("1k"));
  EXPECT_EQ(list()->count(), items);

  selectFile(QString::fromUtf8("中文 名.txt"));
  pressKey(list(), Qt::Key_Return);
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened.first().toLocalFile(), disk + QString::fromUtf8("/中文 名.txt"));
  emit list()->doubleClicked(list()->currentIndex());
  EXPECT_EQ(opener.opened.size(), 2) << "another file opens with the desktop";

  selectFile(QStringLiteral("books.dat"));
  emit list()->doubleClicked(list()->currentIndex());
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), library);
  EXPECT_EQ(opener.opened.size(), 2);
}

// A name edited in place renames the file or folder through renameFile: a
// blank name keeps the edit open, a taken name fails and both keep their
// bytes, the Tag follows a rename that succeeds.
TEST_F(DiskPaneTest, LabelEditsRenameWithoutReplacing) {
  startOnDisk();
  form->diskPane().show();
  const auto editTo = [](QAbstractItemView& view, const QString& text) {
    view.edit(view.currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    pressKey(editor, Qt::Key_Return);
    // The commit and a new edit come through the event loop.
    for (int i = 0; i < 3; ++i) platform::ui::pumpMessages();
  };
  selectFile(QStringLiteral("one.bin"));
  editTo(*list(), QStringLiteral("   "));
  EXPECT_NE(list()->indexWidget(list()->currentIndex()), nullptr) << "a blank name keeps the edit";
  EXPECT_EQ(fileItem(QStringLiteral("one.bin"))->tag(), disk + QStringLiteral("/one.bin"));
  if (auto* editor = qobject_cast<QLineEdit*>(list()->indexWidget(list()->currentIndex()))) {
    editor->setText(QStringLiteral("uno.bin"));
    pressKey(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) platform::ui::pumpMessages();
  }
  EXPECT_TRUE(QFileInfo::exists(disk + QStringLiteral("/uno.bin")));
  EXPECT_EQ(fileItem(QStringLiteral("uno.bin"))->tag(), disk + QStringLiteral("/uno.bin"));

  selectFile(QStringLiteral("k.bin"));
  editTo(*list(), QStringLiteral("k1.bin"));
  EXPECT_EQ(readFile(disk + QStringLiteral("/k.bin")), QByteArray(1024, 'k'));
  EXPECT_EQ(readFile(disk + QStringLiteral("/k1.bin")), QByteArray(1025, 'k'));
  auto* edited = dynamic_cast<platform::ui::ListItem*>(list()->currentItem());
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->tag(), disk + QStringLiteral("/k.bin")) << "a failed rename keeps the old path";

  selectFolder(QStringLiteral("Sub2"));
  editTo(*tvw2(), QStringLiteral("Second"));
  EXPECT_TRUE(QFileInfo(disk + QStringLiteral("/Second")).isDir());
  EXPECT_EQ(tvw2()->selectedNode()->tag(), disk + QStringLiteral("/Second"));
  editTo(*tvw2(), QStringLiteral("sub1"));
  EXPECT_TRUE(QFileInfo(disk + QStringLiteral("/Second")).isDir());
  EXPECT_EQ(tvw2()->selectedNode()->tag(), disk + QStringLiteral("/Second"));
}

}  // namespace

}  // namespace manager
