/*
 * Tests the engine that lets ISubclass clients see a widget's messages before, after or instead of
 * the widget itself. AttachMessage ties a client to a window id and a message; a Qt wheel event or
 * the widget's destruction is then turned into the words hwnd, iMsg, wParam and lParam and handed
 * to the clients, the latest first. The MsgResponse of the client attached first decides whether
 * the widget gets the event too. Clients and widgets write into one shared log, so its order is
 * the order of the calls. Several tests change attachments or delete the window in the middle of a
 * dispatch.
 */
#include "toolkit/msubclass.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/window_id.h"
#include "toolkit/g_subclass.h"
#include "toolkit/mod_public_windows.h"

namespace {

using namespace toolkit;
using platform::ui::windowId;
using Log = std::vector<std::string>;

// A client that writes its name into the log when called and can act from
// inside its WindowProc.
class Client : public ISubclass {
 public:
  // response is the mode that MsgResponse reports and result is what WindowProc returns. The
  // default mode 1 lets the widget have the event after the clients; mode 0 keeps it from the
  // widget.
  Client(std::string name, Log& log, std::int32_t response = 1, std::int32_t result = 0)
      : m_name(std::move(name)), m_log(log), m_response(response), m_result(result) {}

  std::int32_t MsgResponse() const override { return m_response; }
  std::int32_t WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t lParam) override {
    // Logged before act runs, so the entry stands even when act destroys the window or detaches
    // this client.
    m_log.push_back(m_name);
    seen.push_back({hwnd, iMsg, wParam, lParam, MSubclass::CurrentMessage()});
    if (act) act();
    return m_result;
  }

  // The words of one call, with what CurrentMessage() answered while it ran.
  struct Call {
    std::int32_t hwnd, msg, wParam, lParam, current;
  };
  std::vector<Call> seen;
  std::function<void()> act;

 private:
  std::string m_name;
  Log& m_log;
  std::int32_t m_response;
  std::int32_t m_result;
};

// A widget that logs its own wheel handling and takes the event or not.
class WheelWidget : public QWidget {
 public:
  WheelWidget(Log& log, std::string name, QWidget* parent = nullptr)
      : QWidget(parent), m_log(log), m_name(std::move(name)) {}
  bool takes = true;
  std::vector<QPoint> deltas;
  std::vector<QPointF> globals;
  std::vector<Qt::KeyboardModifiers> modifiers;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    m_log.push_back(m_name);
    deltas.push_back(event->angleDelta());
    globals.push_back(event->globalPosition());
    modifiers.push_back(event->modifiers());
    // An ignored wheel event is offered to the parent, here a plain QWidget that ignores it as
    // well, so takes = false ends as an event not taken.
    event->setAccepted(takes);
  }

 private:
  Log& m_log;
  std::string m_name;
};

struct Wheel {
  // One notch of a common wheel is 120; negative turns it towards the user.
  int delta = -120;
  Qt::MouseButtons buttons = Qt::NoButton;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QPointF global{300, 200};
};

// Sends a wheel event as the window system would; true when it was taken.
bool sendWheel(QWidget& target, const Wheel& wheel = {}) {
  QWheelEvent event(QPointF(5, 5), wheel.global, QPoint(), QPoint(0, wheel.delta), wheel.buttons,
                    wheel.modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&target, &event);
  return event.isAccepted();
}

class MSubclassTest : public ::testing::Test {
 protected:
  MSubclassTest()
      : parent(std::make_unique<QWidget>()),
        widget(new WheelWidget(log, "widget", parent.get())),
        hwnd(windowId(widget)) {}

  // Declared first so that it is destroyed last: the widget keeps a reference to it.
  Log log;
  std::unique_ptr<QWidget> parent;
  // Becomes null when the widget is deleted, by a test or by its parent. hwnd keeps the old
  // number, so a test can still ask the engine about the dead window.
  QPointer<WheelWidget> widget;
  std::int32_t hwnd;
};

TEST_F(MSubclassTest, TwoClientsAreCalledLatestFirstWithTheWidgetWhereTheModeSaysIt) {
  struct Case {
    std::int32_t response;
    Log order;
    bool taken;
  };
  // The first-attached client's mode decides. The widget ignores the wheel:
  // an event that goes on to it ends up not taken; one the engine ends is.
  const Case cases[] = {
      {0, {"b", "a"}, true},
      {1, {"b", "a", "widget"}, false},
      {2, {"b", "widget", "a"}, true},
      {5, {"b", "a"}, true},
  };
  widget->takes = false;
  for (const Case& c : cases) {
    log.clear();
    // b has mode 0 in all four cases, yet the widget is called in two of them, so only a's mode
    // counts. Both clients go out of scope at the end of the round, which detaches them; without
    // that the next round would start with old attachments.
    Client a("a", log, c.response), b("b", log, 0);
    MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
    MSubclass::AttachMessage(b, hwnd, WM_MOUSEWHEEL);
    EXPECT_EQ(sendWheel(*widget), c.taken) << c.response;
    EXPECT_EQ(log, c.order) << c.response;
  }
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
}

TEST_F(MSubclassTest, WheelWordsCarryDeltaKeysAndScreenPosition) {
  Client a("a", log);
  MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
  sendWheel(*widget, {-240, Qt::LeftButton | Qt::MiddleButton,
                      Qt::ShiftModifier | Qt::ControlModifier, QPointF(1300, -20)});
  sendWheel(*widget, {120, Qt::RightButton, Qt::NoModifier, QPointF(7, 9)});
  ASSERT_EQ(a.seen.size(), 2u);
  EXPECT_EQ(a.seen[0].hwnd, hwnd);
  EXPECT_EQ(a.seen[0].msg, WM_MOUSEWHEEL);
  EXPECT_EQ(a.seen[0].current, WM_MOUSEWHEEL);
  // The high word of wParam is the signed turn, the low word the keys and buttons: left 1, shift
  // 4, control 8 and middle 16 make 29.
  EXPECT_EQ(ModPublic::hiWord(a.seen[0].wParam), -240);
  EXPECT_EQ(ModPublic::loWord(a.seen[0].wParam), 1 + 4 + 8 + 16);
  // lParam holds the screen position, x in the low word and y in the high one. Both are signed, as
  // y = -20 shows.
  EXPECT_EQ(ModPublic::loWord(a.seen[0].lParam), 1300);
  EXPECT_EQ(ModPublic::hiWord(a.seen[0].lParam), -20);
  // 120 * 65536 + 2 = 7864322: one notch with the right button, which counts 2. The position (7,
  // 9) likewise packs to 9 * 65536 + 7 = 589831.
  EXPECT_EQ(a.seen[1].wParam, 120 * 65536 + 2);
  EXPECT_EQ(a.seen[1].lParam, 9 * 65536 + 7);
}

TEST_F(MSubclassTest, ASecondAttachmentOfTheSameClientChangesNothing) {
  Client a("a", log);
  MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
  MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
  EXPECT_EQ(MSubclass::clients(hwnd, WM_MOUSEWHEEL), std::vector<ISubclass*>{&a});
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 1);
  sendWheel(*widget);
  EXPECT_EQ(log, (Log{"a", "widget"}));
}

TEST_F(MSubclassTest, DetachingTheMiddleOfThreeKeepsTheOrder) {
  Client a("a", log, 0), b("b", log), c("c", log);
  for (Client* client : {&a, &b, &c}) MSubclass::AttachMessage(*client, hwnd, WM_MOUSEWHEEL);
  MSubclass::DetachMessage(b, hwnd, WM_MOUSEWHEEL);
  EXPECT_EQ(MSubclass::clients(hwnd, WM_MOUSEWHEEL), (std::vector<ISubclass*>{&a, &c}));
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 2);
  sendWheel(*widget);
  // c moves down into b's place and is still called before a. The widget is missing because a,
  // attached first, has mode 0.
  EXPECT_EQ(log, (Log{"c", "a"}));
}

TEST_F(MSubclassTest, TheLastDetachmentLeavesNothingOnTheWindow) {
  Client a("a", log), b("b", log);
  MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
  MSubclass::AttachMessage(b, hwnd, WM_DESTROY);
  MSubclass::DetachMessage(a, hwnd, WM_MOUSEWHEEL);
  // The count covers the messages of a window together: the wheel attachment is gone, the one for
  // WM_DESTROY remains.
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 1);
  MSubclass::DetachMessage(b, hwnd, WM_DESTROY);
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
  EXPECT_TRUE(MSubclass::clients(hwnd, WM_DESTROY).empty());
  // Detaching what is not attached does nothing.
  MSubclass::DetachMessage(b, hwnd, WM_DESTROY);
  sendWheel(*widget);
  EXPECT_EQ(log, Log{"widget"});
  // The widget dies with b detached, so b must hear nothing of it.
  delete widget;
  EXPECT_TRUE(b.seen.empty());
}

TEST_F(MSubclassTest, AMessageWithoutClientReachesTheWidgetUnchanged) {
  Client a("a", log);
  // The window is hooked, but for another message, so the wheel event has to pass through the
  // engine untouched.
  MSubclass::AttachMessage(a, hwnd, WM_DESTROY);
  widget->takes = false;
  EXPECT_FALSE(sendWheel(*widget, {360, Qt::NoButton, Qt::AltModifier, QPointF(40, 50)}));
  EXPECT_EQ(log, Log{"widget"});
  EXPECT_EQ(widget->deltas.back(), QPoint(0, 360));
  EXPECT_EQ(widget->globals.back(), QPointF(40, 50));
  EXPECT_EQ(widget->modifiers.back(), Qt::AltModifier);
  EXPECT_TRUE(a.seen.empty());
}

TEST_F(MSubclassTest, UnknownWindowsAndMessagesTheEngineCannotTakeAreRefused) {
  Client a("a", log);
  auto gone = std::make_unique<QWidget>();
  // An id that was valid once; the widget behind it is gone before the engine sees the number.
  const std::int32_t goneId = windowId(gone.get());
  gone.reset();
  // Zero, a negative number, the id of a dead widget and a number far above it: none names a
  // living window, so nothing may be stored.
  for (const std::int32_t id : {0, -1, goneId, goneId + 100000}) {
    MSubclass::AttachMessage(a, id, WM_MOUSEWHEEL);
    EXPECT_EQ(MSubclass::attachmentCount(id), 0) << id;
  }
  // None of these is WM_MOUSEWHEEL or WM_DESTROY. Attaching to them is refused without an error,
  // even on a living window.
  for (const std::int32_t msg : {0, 1, 15, 512, 523, 526}) {
    MSubclass::AttachMessage(a, hwnd, msg);
    EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0) << msg;
    EXPECT_TRUE(MSubclass::clients(hwnd, msg).empty()) << msg;
  }
}

TEST_F(MSubclassTest, AWindowDestroyedWhileHookedIsReleased) {
  Client wheel("wheel", log);
  MSubclass::AttachMessage(wheel, hwnd, WM_MOUSEWHEEL);
  // No client waits for WM_DESTROY here, so the engine has to notice the end of the window without
  // one and drop the attachment.
  delete widget;
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
  EXPECT_TRUE(MSubclass::clients(hwnd, WM_MOUSEWHEEL).empty());
  EXPECT_TRUE(wheel.seen.empty());
  // A later detachment finds nothing and does nothing.
  MSubclass::DetachMessage(wheel, hwnd, WM_MOUSEWHEEL);
}

TEST_F(MSubclassTest, DestroyClientsAreToldAndTheDyingWindowTakesNoNewClient) {
  Client first("first", log, 0), second("second", log, 0), late("late", log);
  MSubclass::AttachMessage(first, hwnd, WM_DESTROY);
  MSubclass::AttachMessage(second, hwnd, WM_DESTROY);
  MSubclass::AttachMessage(first, hwnd, WM_MOUSEWHEEL);
  // second was attached later and is called first, so first still has to be reached after second
  // has detached itself.
  second.act = [&] {
    MSubclass::AttachMessage(late, hwnd, WM_MOUSEWHEEL);
    // Still the three made above: the attachment of late was refused because the window is being
    // destroyed.
    EXPECT_EQ(MSubclass::attachmentCount(hwnd), 3);
    // A client detaches itself on the way out, as clients do.
    MSubclass::DetachMessage(second, hwnd, WM_DESTROY);
  };
  delete widget;
  EXPECT_EQ(log, (Log{"second", "first"}));
  ASSERT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(first.seen[0].hwnd, hwnd);
  EXPECT_EQ(first.seen[0].msg, WM_DESTROY);
  EXPECT_EQ(first.seen[0].wParam, 0);
  EXPECT_EQ(first.seen[0].lParam, 0);
  // second left by itself; the two attachments of first went with the window.
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
}

TEST_F(MSubclassTest, AClientThatDestroysTheWindowEndsTheDispatch) {
  for (const std::int32_t response : {0, 1, 2}) {
    log.clear();
    // The body deletes the widget in each round, so a new one is made under the same parent, and
    // hwnd has to follow it.
    widget = new WheelWidget(log, "widget", parent.get());
    hwnd = windowId(widget);
    Client a("a", log, response), b("b", log), c("c", log), bye("bye", log);
    for (Client* client : {&a, &b, &c}) MSubclass::AttachMessage(*client, hwnd, WM_MOUSEWHEEL);
    MSubclass::AttachMessage(bye, hwnd, WM_DESTROY);
    // Deleting the widget inside the wheel dispatch starts a second dispatch for WM_DESTROY, which
    // calls bye before b returns.
    b.act = [this] { delete widget; };
    EXPECT_TRUE(sendWheel(*widget)) << response;
    EXPECT_TRUE(widget.isNull());
    // After b the wheel dispatch stops: a is not called, and neither is the widget, which modes 1
    // and 2 would otherwise reach. The event counts as taken in all three modes.
    EXPECT_EQ(log, (Log{"c", "b", "bye"})) << response;
    EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
  }
}

TEST_F(MSubclassTest, ClientsAttachedOrDetachedDuringADispatchAreReadAfresh) {
  Client a("a", log, 0), b("b", log), c("c", log), d("d", log);
  for (Client* client : {&a, &b, &c}) MSubclass::AttachMessage(*client, hwnd, WM_MOUSEWHEEL);
  // c stands in slot 3. Taking b out leaves a and c in slots 1 and 2, and d then fills slot 3,
  // which this dispatch has already passed.
  c.act = [&] {
    MSubclass::DetachMessage(b, hwnd, WM_MOUSEWHEEL);
    MSubclass::AttachMessage(d, hwnd, WM_MOUSEWHEEL);
    // c is met a second time in the same dispatch and must not repeat the change.
    c.act = nullptr;
  };
  sendWheel(*widget);
  // Slots are read afresh by number: with b gone, c moved down into slot 2 and
  // is met again; b is not called, and d comes first from the next message on.
  EXPECT_EQ(log, (Log{"c", "c", "a"}));
  log.clear();
  sendWheel(*widget);
  EXPECT_EQ(log, (Log{"d", "c", "a"}));

  // The last client detaching everything: the event is consumed, nothing
  // more is called.
  log.clear();
  d.act = [&] {
    // The client whose mode decides is among those removed, so after d the engine finds neither a
    // next client nor a mode, and the widget is not called.
    for (Client* client : {&a, &c, &d}) MSubclass::DetachMessage(*client, hwnd, WM_MOUSEWHEEL);
  };
  EXPECT_TRUE(sendWheel(*widget));
  EXPECT_EQ(log, Log{"d"});
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
}

TEST_F(MSubclassTest, AClientDestroyedWhileAttachedIsForgotten) {
  Client a("a", log, 0);
  {
    // The end of this block destroys gone without a detachment. Both its attachments must
    // disappear, or the wheel event below would call a dead object.
    Client gone("gone", log);
    MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
    MSubclass::AttachMessage(gone, hwnd, WM_MOUSEWHEEL);
    MSubclass::AttachMessage(gone, hwnd, WM_DESTROY);
  }
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 1);
  sendWheel(*widget);
  EXPECT_EQ(log, Log{"a"});
}

TEST_F(MSubclassTest, CallOldWindowProcHandsTheWidgetACopyPastTheEngine) {
  Client a("a", log, 0);
  std::vector<std::int32_t> answers;
  a.act = [&] {
    const Client::Call& call = a.seen.back();
    // With mode 0 the widget sees the event only through this call. The answer is 1 when the
    // widget took its copy and 0 when it did not.
    answers.push_back(MSubclass::CallOldWindowProc(call.hwnd, call.msg, call.wParam, call.lParam));
  };
  MSubclass::AttachMessage(a, hwnd, WM_MOUSEWHEEL);
  sendWheel(*widget);
  widget->takes = false;
  // The widget refuses its copy, yet the event itself counts as taken, since a's mode ends it
  // either way.
  EXPECT_TRUE(sendWheel(*widget));
  EXPECT_EQ(answers, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(log, (Log{"a", "widget", "a", "widget"}));

  // Outside a dispatch the event is made from the words.
  log.clear();
  widget->takes = true;
  // The turn is -120 and the low word 12, shift 4 plus control 8. The position below is y = 33 and
  // x = 44, so it comes back as QPointF(44, 33).
  const std::int32_t wParam = -120 * 65536 + 4 + 8;
  const std::int32_t lParam = 33 * 65536 + 44;
  EXPECT_EQ(MSubclass::CallOldWindowProc(hwnd, WM_MOUSEWHEEL, wParam, lParam), 1);
  EXPECT_EQ(log, Log{"widget"});
  EXPECT_EQ(widget->deltas.back(), QPoint(0, -120));
  EXPECT_EQ(widget->globals.back(), QPointF(44, 33));
  EXPECT_EQ(widget->modifiers.back(), Qt::ShiftModifier | Qt::ControlModifier);

  EXPECT_EQ(MSubclass::CallOldWindowProc(hwnd, WM_DESTROY, 0, 0), 0);
  MSubclass::DetachMessage(a, hwnd, WM_MOUSEWHEEL);
  // The same words were answered with 1 while a was attached; without an attachment the answer is
  // 0.
  EXPECT_EQ(MSubclass::CallOldWindowProc(hwnd, WM_MOUSEWHEEL, wParam, lParam), 0);
}

TEST_F(MSubclassTest, GSubclassForwardsToTheEngine) {
  GSubclass forwarder;
  Client a("a", log, 0, 77);
  forwarder.AttachMessage(a, hwnd, WM_MOUSEWHEEL);
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 1);
  sendWheel(*widget);
  // Read after the dispatch is over: the number of the last message remains.
  EXPECT_EQ(forwarder.CurrentMessage(), WM_MOUSEWHEEL);
  // The widget takes events by default, so the forwarder returns the engine's 1; after the
  // detachment it returns 0.
  EXPECT_EQ(forwarder.CallOldWindowProc(hwnd, WM_MOUSEWHEEL, 120 * 65536, 0), 1);
  forwarder.DetachMessage(a, hwnd, WM_MOUSEWHEEL);
  EXPECT_EQ(MSubclass::attachmentCount(hwnd), 0);
  EXPECT_EQ(forwarder.CallOldWindowProc(hwnd, WM_MOUSEWHEEL, 0, 0), 0);
}

}  // namespace
