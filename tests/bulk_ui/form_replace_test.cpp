/*
 * Checks the window that edits find and replace strings, both driven directly and through
 * FormReplace::edit. The direct tests put a text in replaceStr, show the window, act on it with
 * key events, menu handlers or close(), and read replaceStr back as the answer. Questions go to a
 * scripted prompter, whose answer must be queued before the close that asks. As long as
 * replaceChanged is false, neither OK nor the close box asks.
 */
#include "bulk/ui/form_replace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/c_inifile.h"
#include "platform/window_services/twips.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/rich_text_box.h"

namespace {

using bulk::ui::FormReplace;

// Two pairs split by \#/, each line ended by CR LF. The second holds Chinese characters and one
// that takes two QChars, so a lossy trip through the text box would show.
const QString kDefinitions = QStringLiteral("a\\#/b\r\n中文\\#/😀\r\n");

class FormReplaceTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Comes after the base SetUp, since path() needs the temporary directory.
    cini = std::make_unique<cInifile>();
    cini->setPath(path("settings.ini"));
  }
  void TearDown() override { cini.reset(); }

  // The window over `text`, shown and loaded.
  std::unique_ptr<FormReplace> open(const QString& text) {
    auto form = std::make_unique<FormReplace>();
    // Set before show(), so that the text is there when the window loads it.
    form->replaceStr = text;
    form->show();
    return form;
  }

  testsupport::ScriptedPrompter prompter;
};

TEST_F(FormReplaceTest, WindowCaptionMenuAndText) {
  auto form = open(kDefinitions);
  EXPECT_EQ(form->objectName(), "FormReplace");
  EXPECT_EQ(form->windowTitle(), "Edit Find and Replace Strings(separate with\\#/)");
  EXPECT_TRUE(form->isModal());
  const QList<QAction*> menus = form->findChild<QMenuBar*>()->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), "Quit");
  QStringList items;
  for (QAction* item : menus[0]->menu()->actions()) items << item->text();
  EXPECT_EQ(items, (QStringList{"OK", "Cancel"}));
  // CR LF in and out of the text box.
  EXPECT_EQ(form->Text1().Text(), kDefinitions);
  EXPECT_FALSE(form->replaceChanged);
  form->menu_OK_Click();
  EXPECT_EQ(form->replaceStr, kDefinitions);
  EXPECT_TRUE(prompter.boxes().empty());
}

// Each way of closing, with and without a key pressed before, and the
// answer to "Save The Changing? " when it is asked.
TEST_F(FormReplaceTest, ClosingAnswersTheEditedTextOrTheEmptyText) {
  enum class Close { Ok, Cancel, CloseBox };
  struct Case {
    const char* name;
    QString given;
    bool type;
    Close close;
    std::optional<int> answer;  // to the question, when it is asked
    QString expected;
  };
  // The key lands at the front, because the cursor stands at the start of a freshly loaded text.
  const QString typed = QStringLiteral("x") + kDefinitions;
  // Cancel answers the empty text even when nothing was typed, and never asks. The close box on an
  // untouched window hands the given text back.
  const Case cases[] = {
      {"empty, OK", QString(), false, Close::Ok, std::nullopt, QString()},
      {"typed, OK, Yes", kDefinitions, true, Close::Ok, platform::ui::vbYes, typed},
      {"typed, OK, No", kDefinitions, true, Close::Ok, platform::ui::vbNo, QString()},
      {"typed, Cancel", kDefinitions, true, Close::Cancel, std::nullopt, QString()},
      {"typed, close box, Yes", kDefinitions, true, Close::CloseBox, platform::ui::vbYes, typed},
      {"typed, close box, No", kDefinitions, true, Close::CloseBox, platform::ui::vbNo, QString()},
      {"untouched, close box", kDefinitions, false, Close::CloseBox, std::nullopt, kDefinitions},
      {"untouched, Cancel", kDefinitions, false, Close::Cancel, std::nullopt, QString()},
  };
  for (const Case& c : cases) {
    auto form = open(c.given);
    if (c.type) QTest::keyClicks(&form->Text1(), QStringLiteral("x"));
    EXPECT_EQ(form->replaceChanged, c.type) << c.name;
    if (c.answer) prompter.answer(*c.answer);
    // The prompter gathers boxes over all the cases, so each case compares with the count before
    // its own close.
    const size_t asked = prompter.boxes().size();
    switch (c.close) {
      case Close::Ok:
        form->menu_OK_Click();
        break;
      case Close::Cancel:
        form->menu_Cancel_Click();
        break;
      case Close::CloseBox:
        form->close();
        break;
    }
    EXPECT_FALSE(form->isVisible()) << c.name;
    EXPECT_EQ(form->replaceStr, c.expected) << c.name;
    EXPECT_FALSE(form->replaceChanged) << c.name;
    ASSERT_EQ(prompter.boxes().size(), asked + (c.answer ? 1 : 0)) << c.name;
    if (c.answer) {
      EXPECT_EQ(prompter.boxes().back().prompt, "Save The Changing? ");
      EXPECT_EQ(prompter.boxes().back().title, "Note");
    }
    EXPECT_TRUE(prompter.done()) << c.name;
  }
}

TEST_F(FormReplaceTest, NavigationKeysCountAsChangesMouseChangesDoNot) {
  auto form = open(kDefinitions);
  // setText leaves the flag alone, while the arrow key below sets it without altering a character.
  // The answer is still the text now in the box.
  form->Text1().setText(QStringLiteral("changed by a program"));
  EXPECT_FALSE(form->replaceChanged);
  QTest::keyClick(&form->Text1(), Qt::Key_Right);
  EXPECT_TRUE(form->replaceChanged);
  prompter.answer(platform::ui::vbYes);
  form->close();
  EXPECT_EQ(form->replaceStr, "changed by a program");
}

TEST_F(FormReplaceTest, ReopensWherePlacedNeverBelowTheMinimum) {
  // 3000 twips are 200 pixels at 96 dpi; sizes are taken relative to this so that the test holds
  // at other resolutions.
  const QSize minimum = platform::ui::twipsToPixels(QSize(3000, 3000));
  {
    // The block destroys the first window, so the second can only get its size from what was
    // stored.
    auto form = open(kDefinitions);
    form->resize(minimum.width() + 77, minimum.height() + 33);
    form->close();
  }
  auto form = open(kDefinitions);
  EXPECT_EQ(form->size(), QSize(minimum.width() + 77, minimum.height() + 33));
  // Text1 keeps its place and ends 50 pixels inside the right and bottom edges.
  const QRect text = form->Text1().geometry();
  // QRect::right() is left + width - 1, hence the + 1 here and for bottom().
  EXPECT_EQ(text.right() + 1, form->width() - 50);
  EXPECT_EQ(text.bottom() + 1, form->height() - 50);
  form->resize(100, 100);
  form->close();
  form = open(kDefinitions);
  // The minimum holds for the outer rectangle, as the position is kept.
  EXPECT_GE(form->frameGeometry().width(), minimum.width());
  EXPECT_GE(form->frameGeometry().height(), minimum.height());
  form->close();
}

// The caller's sequence: the modal window, closed from inside its loop.
TEST_F(FormReplaceTest, EditShowsTheWindowModallyAndAnswersItsText) {
  // edit() blocks in its modal loop, so the step is queued first and runs from inside that loop.
  // It is captured by value because closeWith has returned by then. The static_cast relies on
  // FormReplace being the only modal dialog open.
  const auto closeWith = [](std::function<void(FormReplace&)> step) {
    QTimer::singleShot(0, [step] {
      if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        step(static_cast<FormReplace&>(*form));
      }
    });
  };
  closeWith([](FormReplace& form) { form.close(); });
  EXPECT_EQ(FormReplace::edit(kDefinitions, nullptr), kDefinitions);
  closeWith([](FormReplace& form) {
    QTest::keyClicks(&form.Text1(), QStringLiteral("y"));
    form.menu_Cancel_Click();
  });
  EXPECT_EQ(FormReplace::edit(kDefinitions, nullptr), QString());
}

}  // namespace
