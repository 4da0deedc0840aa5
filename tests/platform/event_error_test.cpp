#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/event.h"
#include "platform/ui/prompter.h"
#include "tests/support/scripted_prompter.h"

using platform::Event;

TEST(Event, PassesArgumentsByReferenceSoReceiversCanSetHandled) {
  Event<int, bool&> e;
  int seen = 0;
  e.subscribe([&](int v, bool& handled) {
    seen = v;
    handled = true;
  });
  bool handled = false;
  e.raise(7, handled);
  EXPECT_EQ(seen, 7);
  EXPECT_TRUE(handled);
}

TEST(Event, UnsubscribeDuringRaiseStopsLaterCallsAndAddsWaitForNextRaise) {
  Event<> e;
  int first = 0, second = 0, added = 0;
  Event<>::Token secondToken = 0;
  e.subscribe([&] {
    ++first;
    e.unsubscribe(secondToken);
    e.subscribe([&] { ++added; });
  });
  secondToken = e.subscribe([&] { ++second; });
  e.raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(added, 0);
  e.raise();
  EXPECT_EQ(added, 1);
}

TEST(Event, SelfUnsubscribeIsSafe) {
  Event<> e;
  int calls = 0;
  Event<>::Token t = 0;
  t = e.subscribe([&] {
    ++calls;
    e.unsubscribe(t);
  });
  e.raise();
  e.raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(e.empty());
}

TEST(Error, CarriesDescriptionCodeAndKindAndFormatsLabel) {
  const platform::Error err(QStringLiteral("File not found"), 53,
                            platform::ErrorKind::NotFound);
  EXPECT_EQ(err.code(), 53);
  EXPECT_EQ(err.kind(), platform::ErrorKind::NotFound);
  EXPECT_EQ(platform::formatFailure(QStringLiteral("openDB"), err),
            QStringLiteral("openDB: File not found"));
}

TEST(Prompter, ScriptedPrompterAnswersYesNoInOrder) {
  using namespace platform::ui;
  testsupport::ScriptedPrompter script;
  script.answer(vbYes).answer(vbNo);
  EXPECT_EQ(prompter().msgBox(QStringLiteral("Overwrite?"), vbYesNo + vbQuestion), 6);
  EXPECT_EQ(prompter().msgBox(QStringLiteral("Again?"), vbYesNo), 7);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.prompts().size(), 2);
}

TEST(Prompter, SilentPrompterAnswersTheDefaultButton) {
  using namespace platform::ui;
  EXPECT_EQ(prompter().msgBox(QStringLiteral("q"), vbYesNo), vbYes);
  EXPECT_EQ(prompter().msgBox(QStringLiteral("q"), vbYesNo + vbDefaultButton2), vbNo);
  EXPECT_EQ(prompter().msgBox(QStringLiteral("q"), vbOKOnly), vbOK);
  EXPECT_EQ(prompter().openFile(QStringLiteral("t"), QString()), QString());
  EXPECT_EQ(prompter().enterPassword(QStringLiteral("t")), QString());
}

TEST(Prompter, ConvertsVbFiltersToQtForm) {
  EXPECT_EQ(platform::ui::qtFilterFromVb(QStringLiteral("Ebook Library(ebl)|*.ebl")),
            QStringLiteral("Ebook Library(ebl) (*.ebl)"));
  EXPECT_EQ(platform::ui::qtFilterFromVb(
                QStringLiteral("Text|*.txt;*.log|All Files(*.*)|*.*")),
            QStringLiteral("Text (*.txt *.log);;All Files(*.*) (*.*)"));
}
