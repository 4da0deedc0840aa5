/*
 * Runs the folder picker as its callers do, through Modtree2::browseForPath, and checks both the
 * answer and what the picker shows meanwhile. The call blocks while the picker is on view, so
 * pick() queues the test's steps beforehand and they run inside the modal loop, where they must
 * end the showing. One picker is kept from showing to showing after OK or Cancel; several tests
 * follow its lifetime through the pointer that pick() records. Real files, links and a pipe in a
 * temporary folder feed the lists.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "browser/form_get_path.h"
#include "browser/modtree2.h"
#include "platform/shell/volumes.h"
#include "platform/window_services/pump.h"
#include "tests/support/temp_dir.h"

namespace browser {

namespace {

class FormGetPathTest : public testsupport::TempDirTest {
 protected:
  // Drops the picker kept between showings, so no test starts with one left by another.
  void TearDown() override { Modtree2::removeBrowserVariants(); }

  // Shows the picker through Modtree2::browseForPath and runs `act` on it
  // once it is on view; `act` ends the showing. The answer of the picker.
  QString pick(const QString& title, const QString& initial,
               const std::function<void(FormGetPath&)>& act) {
    // browseForPath blocks while the picker is modal, so the work is queued first and runs inside
    // the picker's own event loop. `act` is copied into the timer's callback.
    QTimer::singleShot(0, [this, act] {
      auto* picker = dynamic_cast<FormGetPath*>(QApplication::activeModalWidget());
      shown = picker;
      if (picker == nullptr) {
        ADD_FAILURE() << "no picker on view";
        return;
      }
      act(*picker);
      // An act that returns early, for instance after a failed ASSERT, would leave browseForPath
      // waiting; rejecting the picker lets the test fail instead of hang.
      if (picker->isVisible()) {
        ADD_FAILURE() << "the picker was left open";
        picker->reject();
      }
    });
    return Modtree2::browseForPath(0, title, initial);
  }

  template <typename T = QWidget>
  static T* control(FormGetPath& picker, const char* name) {
    return picker.findChild<T*>(QString::fromLatin1(name));
  }
  static QString pathBox(FormGetPath& picker) {
    return control<QLineEdit>(picker, "Text1")->text();
  }
  static void typeAndEnter(FormGetPath& picker, const QString& text) {
    auto* box = control<QLineEdit>(picker, "Text1");
    box->setFocus();
    box->setText(text);
    // Setting the text alone does not test the path; the key press does.
    QTest::keyClick(box, Qt::Key_Return);
  }
  static void ok(FormGetPath& picker) { control<QPushButton>(picker, "Command1")->click(); }
  static void cancel(FormGetPath& picker) { control<QPushButton>(picker, "Command2")->click(); }
  // Searches the whole tree, at any depth, by exact name; gives null when there is no match, and
  // the first entry when names repeat.
  static QTreeWidgetItem* folderEntry(FormGetPath& picker, const QString& name) {
    const auto found = control<QTreeWidget>(picker, "Dir1")
                           ->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
  }

  // A folder with files, subfolders and entries that are neither.
  QString sampleFolder() {
    writeFile(QStringLiteral("sample/a.txt"), "a");
    writeFile(QStringLiteral("sample/b.jpg"), "b");
    writeFile(QStringLiteral("sample/C.TXT"), "c");
    writeFile(QStringLiteral("sample/sub2/inner.txt"), "i");
    QDir().mkpath(path(QStringLiteral("sample/sub1")));
    // The two links and the named pipe are the entries the lists must leave out. The pipe's name
    // ends in .txt, so a pattern alone would let it in.
    QFile::link(path(QStringLiteral("sample/a.txt")), path(QStringLiteral("sample/link.txt")));
    QFile::link(path(QStringLiteral("sample/sub1")), path(QStringLiteral("sample/linkdir")));
    ::mkfifo(QFile::encodeName(path(QStringLiteral("sample/pipe.txt"))).constData(), 0600);
    return path(QStringLiteral("sample"));
  }

  // Clears itself when the picker is deleted, which lets the tests tell a kept picker from one
  // that is gone.
  QPointer<FormGetPath> shown;
};

TEST_F(FormGetPathTest, ControlsCaptionsAndFonts) {
  FormGetPath picker;
  EXPECT_TRUE(picker.isModal());
  // Equal limits mean the window cannot be resized.
  EXPECT_EQ(picker.minimumSize(), picker.maximumSize());
  EXPECT_FALSE(picker.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(picker.windowFlags() & Qt::WindowMaximizeButtonHint);
  struct Row {
    const char* name;
    const char* text;
    const char* tip;
  };
  for (const Row& row :
       {Row{"Label1", "File Extention", ""}, Row{"Label2", "Path Selected:", ""},
        Row{"Command1", "&OK", "所选目录完成后返回"}, Row{"Command2", "&Cancel", "取消当前的操作"},
        Row{"Combo1", "", "选择文件类型"},
        Row{"Text1", "", "双击左中目录窗口中的目录进行选择，此处为所选结果。"}}) {
    QWidget* widget = control(picker, row.name);
    ASSERT_NE(widget, nullptr) << row.name;
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.tip)) << row.name;
    // Only labels and buttons have a caption to compare; the combo and line edit rows leave text
    // empty and are checked for tip and font alone.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(widget->font().family(), QStringLiteral("Tahoma")) << row.name;
    EXPECT_EQ(widget->font().pointSize(), 9) << row.name;
  }
  for (const char* name : {"Drive1", "Dir1"}) {
    ASSERT_NE(control(picker, name), nullptr) << name;
    EXPECT_NE(control(picker, name)->font().family(), QStringLiteral("Tahoma")) << name;
  }
  ASSERT_NE(control(picker, "File1"), nullptr);
}

TEST_F(FormGetPathTest, StartedOnAFileItReturnsItOnOkAndNothingOnCancelOrTheCloseBox) {
  const QString file = writeFile(QStringLiteral("pics/a.jpg"), "not a picture");
  const QString cwd = QDir::currentPath();
  // Started on a file, the picker does not open the file's own folder: it stays at the current
  // folder when both lie on one volume and goes to the root of the file's volume otherwise.
  const bool sameVolume = platform::shell::volumeRootOf(file) == platform::shell::volumeRootOf(cwd);
  QString title;
  QString folder;
  QString box;
  EXPECT_EQ(pick(QStringLiteral("Choose"), file,
                 [&](FormGetPath& picker) {
                   title = picker.windowTitle();
                   folder = picker.dirPath();
                   box = pathBox(picker);
                   EXPECT_EQ(picker.focusWidget(), control(picker, "Command1"));
                   ok(picker);
                 }),
            file);
  EXPECT_EQ(title, QStringLiteral("Choose"));
  EXPECT_EQ(box, file);
  EXPECT_EQ(folder, sameVolume ? cwd : platform::shell::volumeRootOf(file));

  // OK and Cancel keep the picker; the close box ends it.
  const QPointer<FormGetPath> first = shown;
  EXPECT_EQ(pick(QStringLiteral("Choose"), file, [](FormGetPath& picker) { cancel(picker); }),
            QString());
  EXPECT_EQ(shown, first);
  EXPECT_EQ(pick(QStringLiteral("Choose"), file, [](FormGetPath& picker) { picker.close(); }),
            QString());
  // Deletion after the close may wait for pending events, so they run before the pointer is read.
  platform::ui::pumpMessages();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(pick(QStringLiteral("Again"), file, [](FormGetPath& picker) { ok(picker); }), file);
}

TEST_F(FormGetPathTest, TheKeptPickerGoesWhenTheEventLoopEnds) {
  pick(QStringLiteral("t"), dir(), [](FormGetPath& picker) { cancel(picker); });
  const QPointer<FormGetPath> kept = shown;
  ASSERT_FALSE(kept.isNull());
  // exit() does nothing before a loop runs, so it is queued to fire inside exec().
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  EXPECT_TRUE(kept.isNull());
  EXPECT_EQ(pick(QStringLiteral("t"), dir(), [](FormGetPath& picker) { ok(picker); }), dir());
}

TEST_F(FormGetPathTest, AKeptPickerShowsOnlyItsOwnUse) {
  const QString one = sampleFolder();
  const QString two = QFileInfo(writeFile(QStringLiteral("two/x.pdf"), "x")).absolutePath();
  EXPECT_EQ(pick(QStringLiteral("First"), one,
                 [&](FormGetPath& picker) {
                   EXPECT_EQ(picker.dirPath(), one);
                   // This pattern would hide x.pdf, so the second showing fails if the pattern
                   // carries over.
                   control<QComboBox>(picker, "Combo1")->setEditText(QStringLiteral("*.jpg"));
                   EXPECT_EQ(picker.fileNames(), QStringList{"b.jpg"});
                   ok(picker);
                 }),
            one);
  EXPECT_EQ(pick(QString(), two,
                 [&](FormGetPath& picker) {
                   EXPECT_EQ(picker.windowTitle(), QString());
                   EXPECT_EQ(picker.dirPath(), two);
                   EXPECT_EQ(pathBox(picker), two);
                   EXPECT_EQ(picker.pattn, QStringLiteral("*.*"));
                   EXPECT_EQ(control<QComboBox>(picker, "Combo1")->currentText(),
                             QStringLiteral("*.*"));
                   EXPECT_EQ(picker.renstr, QString());
                   EXPECT_EQ(picker.fileNames(), QStringList{"x.pdf"});
                   cancel(picker);
                 }),
            QString());
}

TEST_F(FormGetPathTest, AnEmptyStartIsTheCurrentFolder) {
  QString folder;
  EXPECT_EQ(pick(QStringLiteral("t"), QString(),
                 [&](FormGetPath& picker) {
                   folder = picker.dirPath();
                   ok(picker);
                 }),
            QDir::currentPath());
  EXPECT_EQ(folder, QDir::currentPath());
}

// The picker's own message is never handed back as a path; what the user
// typed is, whether it exists or not.
TEST_F(FormGetPathTest, OkAfterAFailedEnterGivesNothingAndTypedTextAsTyped) {
  const QString missing = path(QStringLiteral("no/such/folder"));
  EXPECT_EQ(pick(QStringLiteral("t"), dir(),
                 [&](FormGetPath& picker) {
                   typeAndEnter(picker, missing);
                   EXPECT_EQ(pathBox(picker),
                             QStringLiteral("Failure: Path not existed or wrong."));
                   // A failed Enter leaves the folder list where it was.
                   EXPECT_EQ(picker.dirPath(), QDir::cleanPath(dir()));
                   ok(picker);
                 }),
            QString());
  EXPECT_EQ(pick(QStringLiteral("t"), dir(),
                 [&](FormGetPath& picker) {
                   typeAndEnter(picker, missing);
                   auto* box = control<QLineEdit>(picker, "Text1");
                   // Selecting all makes the keys replace the failure message. The spaces around
                   // the typed path are trimmed from the answer.
                   box->selectAll();
                   QTest::keyClicks(box, QStringLiteral("  /typed/by/hand  "));
                   ok(picker);
                 }),
            QStringLiteral("/typed/by/hand"));
  EXPECT_EQ(pick(QStringLiteral("t"), dir(),
                 [&](FormGetPath& picker) {
                   // No Enter is pressed here, so the path is not tested and comes back although
                   // it does not exist.
                   control<QLineEdit>(picker, "Text1")->setText(QStringLiteral(" ") + missing);
                   ok(picker);
                 }),
            missing);
}

TEST_F(FormGetPathTest, EnterTestsThePathAsTyped) {
  const QString folder = sampleFolder();
  pick(QStringLiteral("t"), dir(), [&](FormGetPath& picker) {
    // ".." is followed as the file system follows it.
    const QString typed = folder + QStringLiteral("/sub1/../sub2");
    typeAndEnter(picker, QStringLiteral("  ") + typed);
    EXPECT_EQ(picker.dirPath(), folder + QStringLiteral("/sub2"));
    EXPECT_EQ(picker.fileNames(), QStringList{"inner.txt"});
    EXPECT_EQ(pathBox(picker), QStringLiteral("  ") + typed);
    EXPECT_EQ(picker.focusWidget(), control(picker, "Command1"));

    // A regular file, a name of 5000 characters, and one of 3000 characters that take three bytes
    // each in UTF-8, 9000 in all. Each must fail like a missing folder and leave the picker in
    // sub2.
    for (const QString& wrong :
         {folder + QStringLiteral("/a.txt"), QStringLiteral("/") + QString(5000, QLatin1Char('x')),
          folder + QStringLiteral("/../../") + QString(3000, u'字')}) {
      typeAndEnter(picker, wrong);
      EXPECT_EQ(pathBox(picker), QStringLiteral("Failure: Path not existed or wrong."));
      EXPECT_EQ(picker.dirPath(), folder + QStringLiteral("/sub2"));
    }
    cancel(picker);
  });
}

TEST_F(FormGetPathTest, ListsHoldRegularFilesAndFoldersMatchingThePattern) {
  const QString folder = sampleFolder();
  pick(QStringLiteral("t"), folder, [&](FormGetPath& picker) {
    EXPECT_EQ(picker.subfolderNames(), (QStringList{"sub1", "sub2"}));
    // Sorted without regard to case: C.TXT comes after b.jpg, though by character code it would be
    // first.
    EXPECT_EQ(picker.fileNames(), (QStringList{"a.txt", "b.jpg", "C.TXT"}));
    auto* pattern = control<QComboBox>(picker, "Combo1");
    EXPECT_EQ(pattern->count(), 9);
    EXPECT_EQ(pattern->itemText(0), QStringLiteral("*.jpg"));
    EXPECT_EQ(pattern->itemText(8), QStringLiteral("*.*"));
    struct Case {
      const char* typed;
      QStringList shown;
    };
    // The order matters: a/b, a lone semicolon and the empty text do not count as patterns, so
    // each must keep the list that *.txt gave. That pattern also finds C.TXT, and a semicolon
    // between two patterns joins their matches.
    for (const Case& c :
         {Case{"*.txt", {"a.txt", "C.TXT"}}, Case{"a/b", {"a.txt", "C.TXT"}},
          Case{";", {"a.txt", "C.TXT"}}, Case{"", {"a.txt", "C.TXT"}},
          Case{"*.jpg;*.TXT", {"a.txt", "b.jpg", "C.TXT"}}, Case{"?.jpg", {"b.jpg"}},
          Case{"*.pdf", {}}, Case{"*", {"a.txt", "b.jpg", "C.TXT"}}}) {
      pattern->setEditText(QString::fromLatin1(c.typed));
      EXPECT_EQ(picker.fileNames(), c.shown) << c.typed;
    }
    // Choosing from the list must filter just as typing does.
    pattern->setCurrentIndex(0);
    EXPECT_EQ(picker.fileNames(), QStringList{"b.jpg"});
    cancel(picker);
  });
}

TEST_F(FormGetPathTest, AClickFillsThePathBoxAndADoubleClickOpensTheFolder) {
  const QString folder = sampleFolder();
  const QString chosen = pick(QStringLiteral("t"), folder, [&](FormGetPath& picker) {
    // A click only offers the folder as the answer; the listing stays where it was.
    picker.Dir1_Click(folderEntry(picker, QStringLiteral("sub2")));
    EXPECT_EQ(pathBox(picker), folder + QStringLiteral("/sub2"));
    EXPECT_EQ(picker.dirPath(), folder);
    picker.Dir1_DblClick(folderEntry(picker, QStringLiteral("sub2")));
    // Opening may finish only after pending events run, so dirPath() is read after them.
    platform::ui::pumpMessages();
    EXPECT_EQ(picker.dirPath(), folder + QStringLiteral("/sub2"));
    EXPECT_EQ(picker.fileNames(), QStringList{"inner.txt"});
    // The chain above stays: the parent opens again from it.
    picker.Dir1_DblClick(folderEntry(picker, QStringLiteral("sample")));
    platform::ui::pumpMessages();
    EXPECT_EQ(picker.dirPath(), folder);
    // OK returns the clicked folder, not the opened one: sample is open, yet sub1 is the answer.
    picker.Dir1_Click(folderEntry(picker, QStringLiteral("sub1")));
    ok(picker);
  });
  EXPECT_EQ(chosen, folder + QStringLiteral("/sub1"));
}

// A name that is not UTF-8 shows with replacement characters and is never
// handed on: its shown name would be another path.
TEST_F(FormGetPathTest, ANameThatIsNotUtf8IsShownButNeverHandedBack) {
  const QString folder = sampleFolder();
  // The byte 0xff does not occur in valid UTF-8. A QString could not carry it to the disk
  // unchanged, so the folder and its file are made with system calls.
  const QByteArray raw = QFile::encodeName(folder) + "/bad\xff";
  ASSERT_EQ(::mkdir(raw.constData(), 0700), 0);
  ASSERT_EQ(::close(::open((raw + "/in.txt").constData(), O_CREAT | O_WRONLY, 0600)), 0);
  pick(QStringLiteral("t"), folder, [&](FormGetPath& picker) {
    const QString shownName = QStringLiteral("bad") + QChar(0xFFFD);
    EXPECT_TRUE(picker.subfolderNames().contains(shownName));
    QTreeWidgetItem* entry = folderEntry(picker, shownName);
    ASSERT_NE(entry, nullptr);
    picker.Dir1_Click(entry);
    EXPECT_EQ(pathBox(picker), folder);
    picker.Dir1_DblClick(entry);
    platform::ui::pumpMessages();
    EXPECT_EQ(picker.dirPath(), folder);
    cancel(picker);
  });
}

TEST_F(FormGetPathTest, AFolderThatCannotBeReadListsNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  const QString folder = sampleFolder();
  const QString locked = folder + QStringLiteral("/sub2");
  QFile::setPermissions(locked, QFileDevice::Permissions());
  pick(QStringLiteral("t"), folder, [&](FormGetPath& picker) {
    typeAndEnter(picker, locked);
    // Entering succeeds because the folder exists; only its lists are empty, and no failure
    // message replaces the path.
    EXPECT_EQ(picker.dirPath(), locked);
    EXPECT_TRUE(picker.fileNames().isEmpty());
    EXPECT_TRUE(picker.subfolderNames().isEmpty());
    EXPECT_EQ(pathBox(picker), locked);
    cancel(picker);
  });
  // Given back so that the temporary folder and the file inside it can be removed.
  QFile::setPermissions(locked,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FormGetPathTest, ADriveChangeGoesToTheVolumesRoot) {
  const QString folder = sampleFolder();
  pick(QStringLiteral("t"), folder, [&](FormGetPath& picker) {
    auto* drives = control<QComboBox>(picker, "Drive1");
    ASSERT_GT(drives->count(), 0);
    EXPECT_EQ(drives->currentData().toString(), platform::shell::volumeRootOf(folder));
    for (int i = 0; i < drives->count(); ++i) {
      const QString root = drives->itemData(i).toString();
      // Skips the volume already chosen, for which the index would not change and no signal would
      // follow, and roots that are not folders. With no other volume the loop checks nothing more.
      if (i == drives->currentIndex() || !QFileInfo(root).isDir()) continue;
      drives->setCurrentIndex(i);
      EXPECT_EQ(picker.dirPath(), QDir::cleanPath(root));
      EXPECT_EQ(pathBox(picker), QDir::cleanPath(root));
      break;
    }
    cancel(picker);
  });
}

}  // namespace

}  // namespace browser
