/*
 * Checks the Qt dialogs that stand behind the prompter, on two levels. The make functions are
 * tested on dialogs that are never run, by reading back their buttons, filters and modes. The
 * prompter's own calls block in a modal event loop, so each test first arms whenModalShows with
 * the action a user would take and only then makes the call, whose return value is the answer to
 * check. Cancelled dialogs and dialogs destroyed along with their window are covered as well.
 */
#include "platform/widgets/qt_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "tests/support/temp_dir.h"

namespace ui = platform::ui;

namespace {

using Std = QMessageBox::StandardButton;

// Acts on the next modal dialog once it is shown (the prompter's exec()
// runs the event loop meanwhile).
void whenModalShows(std::function<void(QWidget*)> act) {
  // On the heap because it must outlive this function: the caller arms it and then enters the
  // blocking call, whose event loop delivers the ticks.
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // The dialog may not be up at the first tick, so the timer simply tries again a millisecond
    // later.
    if (!modal || !modal->isVisible()) return;
    // Stopped before acting, because `act` may open a further dialog with an event loop of its
    // own, in which a running timer would fire again and act twice. It is deleted later, not at
    // once, since it is still emitting the signal that runs this code.
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

TEST(MessageBoxTest, StylesGiveTheirButtonsIconAndDefault) {
  // A style is the sum of a button set, an icon and a default position. For vbOKCancel |
  // vbDefaultButton2 the set is Ok and Cancel, no icon is named, and the second button, Cancel, is
  // the default.
  const struct {
    int style;
    QList<Std> buttons;
    Std defaultButton;
    QMessageBox::Icon icon;
  } cases[] = {
      {ui::vbOKOnly, {Std::Ok}, Std::Ok, QMessageBox::NoIcon},
      {ui::vbOKCancel | ui::vbQuestion, {Std::Ok, Std::Cancel}, Std::Ok, QMessageBox::Question},
      {ui::vbOKCancel | ui::vbDefaultButton2,
       {Std::Ok, Std::Cancel},
       Std::Cancel,
       QMessageBox::NoIcon},
      {ui::vbAbortRetryIgnore | ui::vbCritical | ui::vbDefaultButton3,
       {Std::Abort, Std::Retry, Std::Ignore},
       Std::Ignore,
       QMessageBox::Critical},
      {ui::vbYesNoCancel | ui::vbExclamation,
       {Std::Yes, Std::No, Std::Cancel},
       Std::Yes,
       QMessageBox::Warning},
      {ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2,
       {Std::Yes, Std::No},
       Std::No,
       QMessageBox::Information},
      {ui::vbRetryCancel, {Std::Retry, Std::Cancel}, Std::Retry, QMessageBox::NoIcon},
      // A default button the set does not have falls back to the first.
      {ui::vbYesNo | ui::vbDefaultButton3, {Std::Yes, Std::No}, Std::Yes, QMessageBox::NoIcon},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMessageBox> box(
        ui::makeMessageBox(QStringLiteral("Sure?"), c.style, QStringLiteral("NOTE")));
    QList<Std> buttons;
    for (QAbstractButton* b : box->buttons()) buttons << box->standardButton(b);
    // Only the set of buttons matters here, not the order in which the box lists them, so both
    // lists are sorted before they are compared.
    std::sort(buttons.begin(), buttons.end());
    QList<Std> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(buttons, expected) << c.style;
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.style;
    EXPECT_EQ(box->icon(), c.icon) << c.style;
    EXPECT_EQ(box->text(), QStringLiteral("Sure?"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("NOTE"));
  }
}

TEST(MessageBoxTest, EachButtonAnswersItsCode) {
  const struct {
    int style;
    Std button;
    int answer;
  } cases[] = {
      {ui::vbOKOnly, Std::Ok, ui::vbOK},
      {ui::vbOKCancel, Std::Cancel, ui::vbCancel},
      {ui::vbAbortRetryIgnore, Std::Abort, ui::vbAbort},
      {ui::vbAbortRetryIgnore, Std::Retry, ui::vbRetry},
      {ui::vbAbortRetryIgnore, Std::Ignore, ui::vbIgnore},
      {ui::vbYesNo, Std::Yes, ui::vbYes},
      {ui::vbYesNo, Std::No, ui::vbNo},
      {ui::vbYesNoCancel, Std::Cancel, ui::vbCancel},
      {ui::vbRetryCancel, Std::Retry, ui::vbRetry},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMessageBox> box(ui::makeMessageBox(QStringLiteral("?"), c.style, QString()));
    // A click on a box that was never shown still records the clicked button, so answerOf can be
    // tested without an event loop.
    box->button(c.button)->click();
    EXPECT_EQ(ui::answerOf(*box, c.style), c.answer) << c.style;
  }
  // Without a click the answer comes from the default button, here the second of Yes and No.
  std::unique_ptr<QMessageBox> unanswered(
      ui::makeMessageBox(QStringLiteral("?"), ui::vbYesNo | ui::vbDefaultButton2, QString()));
  EXPECT_EQ(ui::answerOf(*unanswered, ui::vbYesNo | ui::vbDefaultButton2), ui::vbNo);
}

TEST(MessageBoxTest, AnEmptyTitleIsTheProgramName) {
  // The display name belongs to the whole application, so it is put back for the tests that
  // follow.
  const QString saved = QApplication::applicationDisplayName();
  QApplication::setApplicationDisplayName(QStringLiteral("VORNManager"));
  std::unique_ptr<QMessageBox> box(ui::makeMessageBox(QStringLiteral("?"), 0, QString()));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("VORNManager"));
  QApplication::setApplicationDisplayName(saved);
}

TEST(QtPrompterTest, AYesNoQuestionAnswersSixOrSeven) {
  ui::QtPrompter prompter;
  // Armed before msgBox is called, since that call returns only after the box has been closed.
  whenModalShows([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(Std::Yes)->click(); });
  EXPECT_EQ(prompter.msgBox(QStringLiteral("Delete?"), ui::vbYesNo | ui::vbQuestion), ui::vbYes);
  whenModalShows([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(Std::No)->click(); });
  EXPECT_EQ(prompter.msgBox(QStringLiteral("Delete?"), ui::vbYesNo | ui::vbQuestion), ui::vbNo);
  // Enter takes the default button.
  whenModalShows([](QWidget* w) {
    // Sent straight to the box, so the test does not depend on which window has the keyboard
    // focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
  });
  EXPECT_EQ(prompter.msgBox(QStringLiteral("Delete?"), ui::vbYesNo | ui::vbDefaultButton2),
            ui::vbNo);
}

// The dialogs belong to the window they were shown over: a window closed
// and destroyed while its dialog runs takes the dialog along, and the
// prompter answers as for a dialog closed without a choice.
TEST(QtPrompterTest, AWindowDestroyedWhileItsDialogRunsTakesTheDialogAlong) {
  ui::QtPrompter prompter;
  // The expectations sit inside the calls because each answer has its own type. The message box
  // falls back to Yes, the default of a plain vbYesNo; the file dialog gives an empty path and the
  // font dialog no value.
  struct Case {
    const char* name;
    std::function<void()> ask;
  } cases[] = {
      {"message box",
       [&] { EXPECT_EQ(prompter.msgBox(QStringLiteral("Go?"), ui::vbYesNo), ui::vbYes); }},
      {"file dialog", [&] { EXPECT_EQ(prompter.openFile(QStringLiteral("t"), QString()), ""); }},
      {"font and colour",
       [&] { EXPECT_FALSE(prompter.chooseFontWithColor(QStringLiteral("t"), {})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain pointer, because the callback below deletes the window while the dialog is running.
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    // Must hold before going on: the dialog is expected to take the active window as its parent.
    // With another parent, deleting this window would not end the dialog, and the call would go on
    // waiting.
    ASSERT_EQ(QApplication::activeWindow(), window);
    // A QPointer turns null when its widget is destroyed, which lets the test ask after the call
    // whether the dialog is gone.
    QPointer<QWidget> dialog;
    whenModalShows([&](QWidget* modal) {
      dialog = modal;
      EXPECT_EQ(modal->parentWidget(), window);
      // Destroys the dialog too, as a child of the window, while its event loop is still on the
      // stack. The prompter must therefore not touch the dialog after the loop ends without
      // checking that it still exists.
      delete window;
    });
    c.ask();
    EXPECT_TRUE(dialog.isNull());
  }
}

TEST(QtPrompterTest, InputBoxAnswersTheTextOrEmptyOnCancel) {
  ui::QtPrompter prompter;
  whenModalShows([](QWidget* w) {
    auto* input = qobject_cast<QInputDialog*>(w);
    EXPECT_EQ(input->textValue(), QStringLiteral("old"));
    EXPECT_EQ(input->labelText(), QStringLiteral("New title:"));
    input->setTextValue(QStringLiteral("新 title"));
    input->accept();
  });
  EXPECT_EQ(prompter.inputBox(QStringLiteral("New title:"), QStringLiteral("Rename"),
                              QStringLiteral("old")),
            QStringLiteral("新 title"));
  // The cancel must not hand back the initial "old". QString() also equals an empty text, so the
  // test makes no difference between null and empty.
  whenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(prompter.inputBox(QStringLiteral("New title:"), QString(), QStringLiteral("old")),
            QString());
}

class FileDialogTest : public testsupport::TempDirTest {};

TEST_F(FileDialogTest, DialogsFollowTheirKind) {
  // The start path names an existing file, and the dialog is expected to open in the folder that
  // holds it.
  const QString lib = writeFile(QStringLiteral("libs/a.ebl"), "x");
  std::unique_ptr<QFileDialog> open(
      ui::makeFileDialog(ui::FileDialogKind::Open, QStringLiteral("Open"),
                         QStringLiteral("Ebook Library(ebl)|*.ebl|All|*.*"), lib));
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->windowTitle(), QStringLiteral("Open"));
  // The filter text alternates labels and patterns, split at "|". "All|*.*" becomes Qt's "All
  // (*.*)", and a label that already has brackets keeps them.
  EXPECT_EQ(open->nameFilters(), (QStringList{QStringLiteral("Ebook Library(ebl) (*.ebl)"),
                                              QStringLiteral("All (*.*)")}));
  EXPECT_EQ(open->directory().absolutePath(), path(QStringLiteral("libs")));

  std::unique_ptr<QFileDialog> many(
      ui::makeFileDialog(ui::FileDialogKind::OpenMany, QString(), QString(), dir()));
  EXPECT_EQ(many->fileMode(), QFileDialog::ExistingFiles);
  // dir() ends in a slash and absolutePath() does not, hence the added one.
  EXPECT_EQ(many->directory().absolutePath() + "/", dir());

  // new.bin does not exist, yet its folder is still taken from the path.
  std::unique_ptr<QFileDialog> save(ui::makeFileDialog(
      ui::FileDialogKind::Save, QStringLiteral("Save"), QStringLiteral("Bin File(*.bin)|*.bin"),
      path(QStringLiteral("libs/new.bin"))));
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(save->directory().absolutePath(), path(QStringLiteral("libs")));

  std::unique_ptr<QFileDialog> folder(
      ui::makeFileDialog(ui::FileDialogKind::Folder, QStringLiteral("Folder"), QString(), dir()));
  EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(folder->testOption(QFileDialog::ShowDirsOnly));
}

TEST_F(FileDialogTest, ThePrompterAnswersTheChosenPathOrEmpty) {
  const QString lib = writeFile(QStringLiteral("a.ebl"), "x");
  const QString other = writeFile(QStringLiteral("b.ebl"), "y");
  ui::QtPrompter prompter;

  whenModalShows([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    d->selectFile(lib);
    // The call through QDialog gets past the access rule only; accept is virtual, so the file
    // dialog's own version runs.
    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, protected
  });
  EXPECT_EQ(prompter.openFile(QStringLiteral("Open"), QStringLiteral("Lib|*.ebl"), dir()), lib);

  whenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(prompter.openFile(QStringLiteral("Open"), QStringLiteral("Lib|*.ebl"), dir()),
            QString());

  whenModalShows([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    // Several files are given as quoted names with blanks between them, the form the dialog's name
    // field takes. They are resolved against the dialog's folder and come back as full paths.
    d->selectFile(QStringLiteral("\"a.ebl\" \"b.ebl\""));
    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, protected
  });
  EXPECT_EQ(prompter.openFiles(QStringLiteral("Open"), QString(), dir()),
            (QStringList{lib, other}));

  // Saving over an existing file is not questioned by the dialog.
  whenModalShows([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    // This file exists. A question about overwriting would be a second modal dialog that nobody
    // answers, and the test would hang.
    d->selectFile(other);
    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, protected
  });
  EXPECT_EQ(prompter.saveFile(QStringLiteral("Save"), QStringLiteral("Lib|*.ebl"), dir()), other);

  const QString sub = path(QStringLiteral("sub"));
  QDir().mkpath(sub);
  whenModalShows([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    d->selectFile(sub);
    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, protected
  });
  EXPECT_EQ(prompter.chooseFolder(QStringLiteral("Folder"), dir()), sub);
}

TEST(ColorAndFontDialogTest, ColourDialogAnswersTheColourOrNothing) {
  ui::QtPrompter prompter;
  whenModalShows([](QWidget* w) {
    auto* d = qobject_cast<QColorDialog*>(w);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Please Select Back Color"));
    EXPECT_EQ(d->currentColor(), QColor(1, 2, 3));
    d->setCurrentColor(QColor(200, 100, 50));
    d->accept();
  });
  EXPECT_EQ(prompter.chooseColorTitled(QStringLiteral("Please Select Back Color"), QColor(1, 2, 3)),
            QColor(200, 100, 50));
  whenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  // No value, not the initial colour, so a caller can tell a cancel from choosing the same colour
  // again.
  EXPECT_EQ(prompter.chooseColor(QColor(1, 2, 3)), std::nullopt);
}

TEST(ColorAndFontDialogTest, FontDialogOffersTheTextColour) {
  ui::QtPrompter prompter;
  QFont initial(QStringLiteral("DejaVu Sans"), 12);
  // Underline is set on the way in and strikeout inside the dialog; finding both in the answer
  // shows that the initial font arrived and the change came back.
  initial.setUnderline(true);
  whenModalShows([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("设置字体"));
    // The modal widget is a dialog around the font dialog, so the font part is looked up as a
    // child, not cast.
    auto* fonts = w->findChild<QFontDialog*>();
    ASSERT_NE(fonts, nullptr);
    EXPECT_TRUE(fonts->currentFont().underline());
    QFont chosen = fonts->currentFont();
    chosen.setStrikeOut(true);
    fonts->setCurrentFont(chosen);
    // The colour button opens the colour dialog.
    whenModalShows([](QWidget* c) {
      auto* colours = qobject_cast<QColorDialog*>(c);
      ASSERT_NE(colours, nullptr);
      colours->setCurrentColor(QColor(0, 128, 0));
      colours->accept();
    });
    // The click blocks until the colour dialog closes. The second watcher is armed just before it,
    // and no event loop runs in between, so the modal widget it meets is the colour dialog and not
    // this one.
    w->findChild<QPushButton*>(QStringLiteral("colorButton"))->click();
    qobject_cast<QDialog*>(w)->accept();
  });
  const auto answer = prompter.chooseFontWithColor(QStringLiteral("设置字体"),
                                                   ui::FontChoice{initial, QColor(255, 0, 0)});
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->font.strikeOut());
  EXPECT_TRUE(answer->font.underline());
  EXPECT_EQ(answer->color, QColor(0, 128, 0));

  whenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(prompter.chooseFontWithColor(QString(), ui::FontChoice{initial, QColor()}),
            std::nullopt);
}

}  // namespace
