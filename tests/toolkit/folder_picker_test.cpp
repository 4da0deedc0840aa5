/*
 * Tests the folder picker by operating its real dialog from inside the call that shows it.
 * BrowseForFolder reaches the installed prompter, which runs the dialog; the Initialized event
 * then fires while it is visible, and the test's action types, clicks and finally closes it. Only
 * after that does BrowseForFolder return the chosen path, or an empty string when cancelled. The
 * last tests use a scripted answer or no dialog at all.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "platform/error.h"
#include "platform/window_services/prompter.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/c_browse_for_folder.h"
#include "toolkit/folder_picker.h"

namespace {

// Shows the toolkit's folder picker for the folder operation.
class PickerPrompter : public testsupport::ScriptedPrompter {
 public:
  // Replaces the scripted answer with the real dialog. The picker is not handed this object: that
  // the prompter exists is enough for it to be used.
  platform::ui::FolderPickerAnswer browseForFolder(
      platform::ui::FolderPickerRequest& request) override {
    return toolkit::runFolderPicker(request);
  }
};

// Finds the dialog by object name among the top-level windows, as the picker gives no access to
// it. The result is null when none is visible.
QDialog* shownPicker() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "cBrowseForFolder" && w->isVisible()) return static_cast<QDialog*>(w);
  }
  return nullptr;
}

QPushButton* button(QDialog* d, QDialogButtonBox::StandardButton which) {
  return d->findChild<QDialogButtonBox*>()->button(which);
}

QString statusOf(QDialog* d) {
  return d->findChild<QLabel*>("status")->text();
}

class FolderPicker : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    // The base class has to make the temporary folder first, because dir() is used right after.
    // Its path ends in a slash, so names are appended directly.
    TempDirTest::SetUp();
    QDir(dir()).mkpath("a/b/c");
    QDir(dir()).mkpath("other");
  }
  // Runs `act` on the shown picker once it is initialised.
  QString browse(const std::function<void(QDialog*)>& act) {
    // The subscription ends with this call, so a second browse in one test does not run the first
    // action again. The action must close the dialog itself, or the call would not return.
    const auto subscription = picker.Initialized.subscribe([&] { act(shownPicker()); });
    return picker.BrowseForFolder();
  }
  PickerPrompter prompter;
  cBrowseForFolder picker;
};

TEST_F(FolderPicker, StartsAtTheRootWithTheDefaultTitle) {
  QString title, top;
  EXPECT_EQ(browse([&](QDialog* d) {
              title = d->findChild<QLabel*>("title")->text();
              top = d->findChild<QTreeWidget*>()->topLevelItem(0)->text(0);
              button(d, QDialogButtonBox::Cancel)->click();
            }),
            "");
  EXPECT_EQ(title, "Select Path");
  EXPECT_EQ(top, "/");
  EXPECT_EQ(picker.DisplayName().toString(), "");
}

TEST_F(FolderPicker, RelativeInitialFolderIsSelectedAndReadBackInFull) {
  const QString before = QDir::currentPath();
  // Relative names are resolved against a: "b/../b/c" becomes a/b/c, and ".." becomes the
  // temporary folder itself.
  QDir::setCurrent(dir() + "a");
  picker.setInitialDir("b/../b/c");
  picker.setRootDir("..");
  picker.setStatusText(true);
  QString status;
  const QString chosen = browse([&](QDialog* d) {
    status = statusOf(d);
    button(d, QDialogButtonBox::Ok)->click();
  });
  // Restored before the properties are read, which shows that the full paths were fixed earlier
  // and do not depend on the current folder now.
  QDir::setCurrent(before);
  const QString root = QDir::cleanPath(dir());
  EXPECT_EQ(picker.InitialDir(), root + "/a/b/c");
  EXPECT_EQ(picker.RootDir(), root);
  EXPECT_EQ(chosen, root + "/a/b/c");
  EXPECT_EQ(status, root + "/a/b/c");
  EXPECT_EQ(picker.DisplayName().toString(), "c");
}

TEST_F(FolderPicker, SelectionHandlerCanDisableOk) {
  picker.setRootDir(dir());
  QStringList seen;
  // The handler answers through allowOk, which decides whether OK is enabled for the folder just
  // selected.
  const auto selection = picker.SelectionChanged.subscribe([&](const QString& path, bool& allowOk) {
    seen << path;
    allowOk = !path.endsWith("/other");
  });
  bool okForOther = true, okForA = false;
  browse([&](QDialog*) {
    picker.SetFolder(dir() + "other");
    okForOther = button(shownPicker(), QDialogButtonBox::Ok)->isEnabled();
    picker.SetFolder(dir() + "a");
    okForA = button(shownPicker(), QDialogButtonBox::Ok)->isEnabled();
    picker.SetStatus("working");
    EXPECT_EQ(statusOf(shownPicker()), "working");
    button(shownPicker(), QDialogButtonBox::Cancel)->click();
  });
  EXPECT_FALSE(okForOther);
  EXPECT_TRUE(okForA);
  EXPECT_TRUE(seen.contains(dir() + "other"));
}

TEST_F(FolderPicker, TypedNamesAreValidated) {
  picker.setRootDir(dir());
  picker.setInitialDir(dir() + "a");
  picker.setEditBox(true);
  picker.setStatusText(true);
  picker.setValidateEditBox(true);
  QStringList failures;
  // The first failure keeps the dialog open and clears this flag, so the second failure lets it
  // close.
  bool keep = true;
  const auto validation =
      picker.ValidationFailed.subscribe([&](const QString& status, bool& keepOpen) {
        failures << status;
        keepOpen = keep;
        keep = false;
      });
  QString statusShown;
  bool okAfterFailure = true;
  const QString chosen = browse([&](QDialog* d) {
    d->findChild<QLineEdit*>("edit")->setText("nowhere");
    button(d, QDialogButtonBox::Ok)->click();  // kept open
    statusShown = statusOf(d);
    okAfterFailure = button(d, QDialogButtonBox::Ok)->isEnabled();
    // The failed check left OK disabled, and a click on a disabled button does nothing, so it is
    // enabled by hand for the second try.
    button(d, QDialogButtonBox::Ok)->setEnabled(true);
    button(d, QDialogButtonBox::Ok)->click();  // closes
  });
  // A dialog closed by a failed check gives no path, just as a cancelled one does.
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(failures, QStringList({"Path invalid: nowhere", "Path invalid: nowhere"}));
  EXPECT_EQ(statusShown, "Path invalid: nowhere");
  EXPECT_FALSE(okAfterFailure);

  // A typed name of a folder below the selection is taken.
  EXPECT_EQ(browse([&](QDialog* d) {
              // The initial folder is still a, so b is looked up there and gives a/b.
              d->findChild<QLineEdit*>("edit")->setText("b");
              button(d, QDialogButtonBox::Ok)->click();
            }),
            QDir::cleanPath(dir() + "a/b"));
}

TEST_F(FolderPicker, SymbolicLinksAreNotListed) {
  // The link points to a real folder, so it would show up as a third child if links were followed.
  QFile::link(dir() + "a", dir() + "link");
  picker.setRootDir(dir());
  QStringList names;
  browse([&](QDialog* d) {
    QTreeWidgetItem* root = d->findChild<QTreeWidget*>()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) names << root->child(i)->text(0);
    button(d, QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(names, QStringList({"a", "other"}));
}

TEST_F(FolderPicker, SetFolderAndSetStatusNeedTheShownPicker) {
  // The first round runs before any dialog was shown, the second after one was shown and closed;
  // both must fail alike.
  for (int round = 0; round < 2; ++round) {
    try {
      picker.SetStatus("x");
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.code(), 26002);
      EXPECT_EQ(e.description(), "Operation invalid unless dialog is displayed.");
    }
    EXPECT_THROW(picker.SetFolder(dir()), platform::Error);
    browse([](QDialog* d) { button(d, QDialogButtonBox::Cancel)->click(); });
  }
}

TEST(FolderPickerScripted, TheScriptedPrompterAnswersAndRaisesNothing) {
  testsupport::ScriptedPrompter prompter;
  prompter.answer(QString("/usr/share"));
  cBrowseForFolder picker;
  // Stays 0 because the scripted prompter answers without showing a dialog, so nothing is
  // initialised. The display name still comes from the last part of the answered path.
  int raised = 0;
  const auto initialized = picker.Initialized.subscribe([&] { ++raised; });
  EXPECT_EQ(picker.BrowseForFolder(), "/usr/share");
  EXPECT_EQ(picker.DisplayName().toString(), "share");
  EXPECT_EQ(raised, 0);
}

TEST(FolderPickerScripted, SpecialFolders) {
  cBrowseForFolder picker;
  EXPECT_EQ(picker.SpecialFolderLocation(40), QDir::homePath());
  EXPECT_EQ(picker.SpecialFolderLocation(0), picker.SpecialFolderLocation(16));
  // This number gives an empty string instead of raising an error.
  EXPECT_EQ(picker.SpecialFolderLocation(36), "");
}

}  // namespace
