/*
 * Checks how events, errors and the prompter behave for their callers. The event tests subscribe
 * lambdas that count or log, raise the event, and compare what was called. A subscription lasts as
 * long as its Subscription object, so each test keeps that object in a variable and ends it by
 * reset, by scope or by destroying its owner. The prompter tests ask through prompter(), which
 * takes its answers from a ScriptedPrompter in scope and otherwise gives default ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/event.h"
#include "platform/window_services/prompter.h"
#include "tests/support/scripted_prompter.h"

using platform::Event;

TEST(Event, PassesArgumentsByReferenceSoReceiversCanSetHandled) {
  Event<int, bool&> e;
  int seen = 0;
  const auto sub = e.subscribe([&](int v, bool& handled) {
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
  // Declared ahead of the subscriptions because the first receiver captures both by reference and
  // changes them while the event is being raised.
  platform::Subscription secondSub;
  platform::Subscription addedSub;
  const auto firstSub = e.subscribe([&] {
    ++first;
    secondSub.reset();
    // The check keeps the second raise from subscribing again.
    if (!addedSub.active()) addedSub = e.subscribe([&] { ++added; });
  });
  secondSub = e.subscribe([&] { ++second; });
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
  platform::Subscription sub;
  sub = e.subscribe([&] {
    ++calls;
    sub.reset();
  });
  e.raise();
  e.raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(e.empty());
}

// A receiver that goes away takes its subscription with it, wherever that
// happens: before a raise, during one (its own or another receiver's call),
// or after the event itself is gone.
TEST(Event, ASubscriptionEndsWithItsOwner) {
  struct Receiver {
    // Logs tag * 100 + value, so 201 reads as receiver 2 called with 1.
    Receiver(Event<int>& e, std::vector<int>& log, int tag)
        : sub(e.subscribe([&log, tag](int v) { log.push_back(tag * 100 + v); })) {}
    platform::Subscription sub;
  };
  Event<int> e;
  std::vector<int> log;
  std::unique_ptr<Receiver> b;
  auto a = std::make_unique<Receiver>(e, log, 1);
  // Called before b: at the raise of 2 it destroys b, which is then not called.
  const auto destroyer = e.subscribe([&](int v) {
    if (v == 2) b.reset();
  });
  b = std::make_unique<Receiver>(e, log, 2);
  {
    Receiver c(e, log, 3);
    // Receiver c is called here and ends with the block, leaving a, the destroyer and b.
    e.raise(1);
  }
  EXPECT_EQ(log, (std::vector<int>{101, 201, 301}));
  EXPECT_EQ(e.size(), 3u);
  log.clear();
  e.raise(2);
  e.raise(3);
  // At 2 only a logs, since b is destroyed before its turn; at 3 b is already gone.
  EXPECT_EQ(log, (std::vector<int>{102, 103}));
  EXPECT_EQ(e.size(), 2u);

  // Moving keeps one live subscription; the moved-from one ends nothing.
  platform::Subscription moved = std::move(a->sub);
  // Destroys the receiver with its moved-from subscription; its callback captured only the log and
  // the tag, so it can still run.
  a.reset();
  e.raise(4);
  EXPECT_EQ(log.back(), 104);
  moved.reset();
  EXPECT_EQ(e.size(), 1u);

  auto late = std::make_unique<Event<int>>();
  platform::Subscription outliving = late->subscribe([](int) {});
  late.reset();
  outliving.reset();  // the event is gone: nothing to end, nothing to touch
  EXPECT_FALSE(outliving.active());
}

TEST(Event, TheManualTokenFormStillWorks) {
  Event<> e;
  int calls = 0;
  const Event<>::Token t = e.subscribeToken([&] { ++calls; });
  e.raise();
  e.unsubscribe(t);
  e.raise();
  EXPECT_EQ(calls, 1);
}

TEST(Error, CarriesDescriptionCodeAndKindAndFormatsLabel) {
  const platform::Error err(QStringLiteral("File not found"), 53, platform::ErrorKind::NotFound);
  EXPECT_EQ(err.code(), 53);
  EXPECT_EQ(err.kind(), platform::ErrorKind::NotFound);
  EXPECT_EQ(platform::formatFailure(QStringLiteral("openDB"), err),
            QStringLiteral("openDB: File not found"));
}

TEST(Prompter, ScriptedPrompterAnswersYesNoInOrder) {
  using namespace platform::ui;
  testsupport::ScriptedPrompter script;
  script.answer(vbYes).answer(vbNo);
  // The numbers 6 and 7 are the values of vbYes and vbNo in Visual Basic.
  EXPECT_EQ(prompter().msgBox(QStringLiteral("Overwrite?"), vbYesNo + vbQuestion), 6);
  EXPECT_EQ(prompter().msgBox(QStringLiteral("Again?"), vbYesNo), 7);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.prompts().size(), 2);
}

TEST(Prompter, SilentPrompterAnswersTheDefaultButton) {
  using namespace platform::ui;
  EXPECT_EQ(prompter().msgBox(QStringLiteral("q"), vbYesNo), vbYes);
  // vbDefaultButton2 makes the second button the default, which for vbYesNo is No.
  EXPECT_EQ(prompter().msgBox(QStringLiteral("q"), vbYesNo + vbDefaultButton2), vbNo);
  EXPECT_EQ(prompter().msgBox(QStringLiteral("q"), vbOKOnly), vbOK);
  EXPECT_EQ(prompter().openFile(QStringLiteral("t"), QString()), QString());
  EXPECT_EQ(prompter().enterPassword(QStringLiteral("t")), QString());
}

TEST(Prompter, ConvertsVbFiltersToQtForm) {
  EXPECT_EQ(platform::ui::qtFilterFromVb(QStringLiteral("Ebook Library(ebl)|*.ebl")),
            QStringLiteral("Ebook Library(ebl) (*.ebl)"));
  // Labels and patterns alternate between bars: "Text|*.txt;*.log" becomes "Text (*.txt *.log)",
  // and the pairs are joined with ";;".
  EXPECT_EQ(platform::ui::qtFilterFromVb(QStringLiteral("Text|*.txt;*.log|All Files(*.*)|*.*")),
            QStringLiteral("Text (*.txt *.log);;All Files(*.*) (*.*)"));
}
