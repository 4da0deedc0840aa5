/*
 * Steps through a library by the two buttons, by showNextNR() and by the mouse wheel, and checks
 * after each step which node is selected and which was last shown. The two can differ: a button
 * step shows the node it reaches, while the wheel shows pictures and merely selects the texts and
 * classes it stops on. Answers to password prompts are queued in the prompter before the step that
 * asks for them. Most expected ids depend on the order of nodes in the fixture's library, so a
 * change there moves the results here.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <vector>

#include "foundation/mod_ini.h"
#include "tests/browser/steps_fixture.h"
#include "tests/support/crafted_sql.h"
#include "toolkit/main_window.h"
#include "toolkit/msubclass.h"
#include "toolkit/selection_history.h"

namespace browser {

namespace {

using browsertest::BrowserStepsTest;
using browsertest::kRoot;
using testsupport::ScriptedPrompter;

// ---- The buttons ----

TEST_F(BrowserStepsTest, TheButtonsStepAcrossClassBordersBothWays) {
  startOnSteps();
  // Queued first, because opening the last class in the list below asks for its password.
  prompter.answer(QStringLiteral("kk"));
  open({c1, c2, e, c3, k});
  struct Case {
    const char* name;
    qint32 from;
    QPushButton* button;
    qint32 selected;
    bool listsAClass;
  };
  QPushButton* previous = child<QPushButton>(QStringLiteral("Command5"));
  QPushButton* next = child<QPushButton>(QStringLiteral("Command6"));
  // Stepping back over a class border lands on the first child, not the last: from p3 the button
  // goes to p1, where the wheel, tested below, goes to t1.
  const std::vector<Case> cases = {
      {"next within a class", p1, next, p2, false},
      {"next off a class lands on the next class's first child", t1, next, p3, false},
      {"previous off a class lands on the previous class's first child", p3, previous, p1, false},
      {"next into an empty class stops on it", p4, next, e, true},
      {"next onto a sub-class shows it unentered", t2, next, s, true},
      {"previous off a sub-class's first child lands in its parent's previous sibling", p5,
       previous, t2, false},
      {"previous on the first class's first child changes nothing", p1, previous, p1, false},
      {"the top node moves nowhere", kRoot, next, kRoot, true},
  };
  // The cases share one window, so each finds the tree as the earlier ones left it. S is not among
  // the classes opened above; the case that steps onto it comes before the one that clicks p5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(c.from);
    const qint32 shownBefore = form->bookView().lastShownId();
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(selectedId(), c.selected) << title(selectedId()).toStdString();
    // A step that goes nowhere must not show the node again or show another, so the last shown id
    // is compared with the one noted after the click.
    if (c.selected == c.from) {
      EXPECT_EQ(form->bookView().lastShownId(), shownBefore);
    } else {
      EXPECT_EQ(form->bookView().lastShownId(), c.selected);
    }
    if (c.listsAClass) {
      EXPECT_TRUE(bookList()->isVisible());
    }
  }
  EXPECT_EQ(previous->toolTip(), QStringLiteral("Go previous document."));
  EXPECT_EQ(next->toolTip(), QStringLiteral("Go next document."));
}

TEST_F(BrowserStepsTest, CrossingIntoANeighbourShowsTheClassThenItsFirstChildAndRecordsBoth) {
  startOnSteps();
  open({c1, p2});
  form->Command6_Click();
  form->Command6_Click();
  EXPECT_EQ(selectedId(), p3);
  EXPECT_TRUE(node(c2)->expanded());
  const SelectionHistory& history = *form->navigation().selectionHistory();
  // writeIndex() is the slot of the newest entry, not the next free one. The first step records
  // t1; the second records two entries, c2 and then p3.
  const int last = history.writeIndex();
  EXPECT_EQ(history.slot(last).id, p3);
  EXPECT_EQ(history.slot(last - 1).id, c2);
  EXPECT_EQ(history.slot(last - 2).id, t1);
}

TEST_F(BrowserStepsTest, NextAtTheLibrarysEndChangesNothingAndARefusedClassEndsTheStep) {
  startOnSteps();
  open({c1, c3});
  click(p6);
  // K is shown as a class: its password is asked and refused.
  prompter.answer(ScriptedPrompter::Cancel{});
  form->Command6_Click();
  EXPECT_EQ(selectedId(), k);
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Password wrong or cancelled!"));
  // K is last in C3: the step crosses to Prot, whose password is refused.
  prompter.answer(ScriptedPrompter::Cancel{});
  form->Command6_Click();
  EXPECT_EQ(selectedId(), prot);
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Password wrong or cancelled!"));
  // The refused class is selected but gets no child nodes, so nothing below it can be reached
  // until its password is given.
  EXPECT_EQ(node(prot)->children(), 0);

  prompter.answer(QStringLiteral("pw"));
  click(prot);
  click(t3);
  form->Command6_Click();
  EXPECT_EQ(selectedId(), t3);
  EXPECT_EQ(form->bookView().lastShownId(), t3);
  // Each queued answer was used, so both refusals above came from a real prompt.
  EXPECT_TRUE(prompter.done());
}

TEST_F(BrowserStepsTest, ADamagedBookShowsTheFailureAndTheNextStepGoesOn) {
  const QString file = makeStepsLibrary();
  // The content is replaced by random bytes of the same length, before the browser opens the file.
  // craftSql() answers an empty string when the statement succeeded.
  ASSERT_EQ(
      testsupport::craftSql(
          file, QStringLiteral("UPDATE nr SET nr = randomblob(length(nr)) WHERE id = %1;").arg(p2)),
      QString());
  startOn({file});
  open({c1, p1});
  form->Command6_Click();
  EXPECT_EQ(selectedId(), p2);
  // The failure is told in panel 2, while a refused password goes to panel 1. The damaged book
  // stays selected, which is what lets the next step go on from it to t1.
  EXPECT_FALSE(form->statusRow().panelText(2).isEmpty());
  form->Command6_Click();
  EXPECT_EQ(selectedId(), t1);
  EXPECT_EQ(text()->Text(), QStringLiteral("text one"));
}

// A damaged file whose classes C3 and S lie each under the other: neither
// is reached from the root, and stepping and marking the library end.
TEST_F(BrowserStepsTest, ALibraryWhoseParentsLoopStepsAndMarksToAnEnd) {
  const QString file = makeStepsLibrary();
  ASSERT_EQ(testsupport::craftSql(
                file, QStringLiteral("UPDATE tree SET pid = %1 WHERE id = %2;").arg(s).arg(c3)),
            QString());
  startOn({file});
  open({c1, c2, e, p1});
  prompter.answer(ScriptedPrompter::Cancel{});
  // More steps than the way needs: p2, t1, p3, p4 and E take the first five, and the rest must end
  // on Prot instead of circling.
  for (int i = 0; i < 8; ++i) form->Command6_Click();
  EXPECT_EQ(selectedId(), prot) << "Prot's password is not given";
  EXPECT_EQ(node(c3), nullptr);
  click(kRoot);
  // Marking from the root walks the classes below it, so coming back at all is part of the check;
  // the colour of c1 shows that the walk did its work.
  EXPECT_TRUE(form->treePane().markSelectedRead(true));
  EXPECT_EQ(node(c1)->foreColor(), Modini::readedCOLOR);
}

// ---- The reader's text ----

TEST_F(BrowserStepsTest, ShowNextNRAnswersTheTextOfTheTextBookReached) {
  startOnSteps();
  open({c1, p2});
  toolkit::MainWindow& window = *form;
  // An argument of 1 steps forward and 0 steps back. A node without text answers an empty string,
  // not an empty optional, and the comparisons tell the two apart.
  EXPECT_EQ(window.showNextNR(1), std::optional<QString>(QStringLiteral("text one")));
  EXPECT_EQ(selectedId(), t1);
  EXPECT_EQ(window.showNextNR(0), std::optional<QString>(QString()));
  EXPECT_EQ(selectedId(), p2);

  open({c3, t2});
  // The step reaches S, which is shown as a class: no text.
  EXPECT_EQ(window.showNextNR(1), std::optional<QString>(QString()));
  EXPECT_EQ(selectedId(), s);

  // At the end of the library the text of the node still selected comes
  // again.
  prompter.answer(QStringLiteral("pw"));
  open({prot, t3});
  // No step is possible here, yet the answer is the text of t3 and not an empty string, so a
  // caller cannot tell the end of the library by the text alone.
  EXPECT_EQ(window.showNextNR(1), std::optional<QString>(QStringLiteral("text three")));
  EXPECT_EQ(selectedId(), t3);
}

// ---- The wheel ----

TEST_F(BrowserStepsTest, TheWheelStepsOverPicturesAndCrossesClasses) {
  startOnSteps();
  prompter.answer(QStringLiteral("pw"));
  open({c1, c2, c3, prot, p1});
  ASSERT_TRUE(pictureShown());
  struct Case {
    const char* name;
    int wz;
    qint32 selected;
    qint32 shown;
  };
  // Unlike the button cases these are one chain without clicks between them, so each starts where
  // the last one ended and their order matters. A negative distance goes forward, a positive one
  // back. At t1 the picture p2 is still on view, which is why the next turn still steps.
  const std::vector<Case> cases = {
      {"towards the user: the next picture", -120, p2, p2},
      {"a text is selected, not shown", -120, t1, p2},
      {"off the class's end: the next class's first child", -120, p3, p3},
      {"away from the user off the first: the previous class's last", 120, t1, p3},
      {"away from the user within the class", 120, p2, p2},
      {"a distance of 0 goes to the previous sibling", 0, p1, p1},
      {"a distance of 0 never crosses", 0, p1, p1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->navigation().mousewhell(c.wz, 0);
    EXPECT_EQ(selectedId(), c.selected) << title(selectedId()).toStdString();
    EXPECT_EQ(form->bookView().lastShownId(), c.shown);
  }
  // Prot is the last class: off its end the wheel wraps to its first child.
  click(p8);
  // Selecting without a click leaves the picture p8 on view. A click would show the text of t3,
  // and the wheel does nothing while no picture is shown.
  tree()->setSelectedNode(node(t3));
  form->navigation().mousewhell(-120, 0);
  EXPECT_EQ(selectedId(), p7);
  EXPECT_EQ(form->bookView().lastShownId(), p7);
  EXPECT_TRUE(node(prot)->expanded());
}

TEST_F(BrowserStepsTest, TheWheelDoesNothingWhileNoPictureIsOnView) {
  startOnSteps();
  open({c1, t1});
  ASSERT_FALSE(pictureShown());
  // Either turn would have somewhere to go from t1, back to p2 or on to p3, so an unchanged
  // selection shows that the wheel was ignored.
  form->navigation().mousewhell(120, 0);
  form->navigation().mousewhell(-120, 0);
  EXPECT_EQ(selectedId(), t1);
}

TEST_F(BrowserStepsTest, TheWheelIntoARefusedClassSelectsItUnshown) {
  startOnSteps();
  open({c3, p6});
  // K lies after p6: a class is selected, not shown, and the picture stays.
  form->navigation().mousewhell(-120, 0);
  EXPECT_EQ(selectedId(), k);
  EXPECT_EQ(form->bookView().lastShownId(), p6);
  prompter.answer(ScriptedPrompter::Cancel{});
  form->navigation().mousewhell(-120, 0);
  // Stepping onto K asked for nothing; only the crossing into Prot, which has to be entered to
  // reach a child, brings up a prompt.
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Enter Password for class <Prot>: "));
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("Password is wrong or operation cancelled!"));
  EXPECT_EQ(selectedId(), prot);
  EXPECT_EQ(form->bookView().lastShownId(), p6);
  EXPECT_TRUE(pictureShown());
  // A null node and a node that is no class both answer 0.
  EXPECT_EQ(form->treePane().expandClassNode(nullptr), 0);
  EXPECT_EQ(form->treePane().expandClassNode(node(p6)), 0);
}

// Wheel events as the window gets them: whole notches and finer deltas
// added up, over the picture; the tree keeps its wheel.
TEST_F(BrowserStepsTest, WheelEventsOverThePictureStepOncePerNotch) {
  startOnSteps();
  open({c1, c2, p1});
  QWidget* picture = form->bookView().viewer()->getControl(QStringLiteral("picture1"));
  ASSERT_TRUE(picture && picture->isVisible());
  // As the system delivers a wheel turn: to the widget under the pointer,
  // then to each parent in turn while none takes it.
  auto turn = [](QWidget* over, int delta, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    const QPointF global = over->mapToGlobal(QPointF(over->width() / 2, over->height() / 2));
    for (QWidget* at = over; at; at = at->parentWidget()) {
      // Each widget gets a new event with the position in its own coordinates, while the global
      // point stays the same. The climb ends at the first widget that accepts, or at the window.
      QWheelEvent event(at->mapFromGlobal(global), global, QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, phase, false);
      QApplication::sendEvent(at, &event);
      if (event.isAccepted() || at->isWindow()) break;
    }
  };
  turn(picture, -120);
  EXPECT_EQ(selectedId(), p2);
  // Two turns of 40 add up to 80, short of the 120 of a notch; the third completes it and steps
  // once.
  for (int i = 0; i < 2; ++i) turn(picture, -40);
  EXPECT_EQ(selectedId(), p2) << "two thirds of a notch";
  turn(picture, -40);
  EXPECT_EQ(selectedId(), t1);
  // These carry no distance and must be dropped before the stepping code, which takes a distance
  // of 0 as a move to the previous sibling and would select p2.
  turn(picture, 0, Qt::ScrollBegin);
  turn(picture, 0, Qt::ScrollEnd);
  EXPECT_EQ(selectedId(), t1);
  // 240 is two notches: the first crosses from t1 to p3, the second goes on to p4.
  turn(picture, -240);
  EXPECT_EQ(selectedId(), p4) << "two notches in one event";
  turn(form->treePane().tree()->viewport(), 120);
  EXPECT_EQ(selectedId(), p4);
  // A turn the tree let pass, at its end, reaches the window: still the
  // tree's.
  const QPointF overTree = tree()->mapToGlobal(QPointF(tree()->width() / 2, tree()->height() / 2));
  // Sent straight to the window with a position over the tree, so only the position can tell that
  // the turn is not meant for the picture.
  QWheelEvent passed(form->mapFromGlobal(overTree), overTree, QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.get(), &passed);
  EXPECT_EQ(selectedId(), p4);
  // One notch gives one step, from p4 to p3: the wheel still works over the picture, and the two
  // turns over the tree were not added to its count.
  turn(picture, 120);
  EXPECT_EQ(selectedId(), p3);
}

}  // namespace

}  // namespace browser
