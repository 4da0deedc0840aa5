#include "toolkit/msubclass.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/widgets/window_id.h"
#include "toolkit/mod_public_windows.h"

namespace toolkit::MSubclass {
namespace {

// Key-state flags of a mouse message's wParam.
constexpr std::int32_t MK_LBUTTON = 1;
constexpr std::int32_t MK_RBUTTON = 2;
constexpr std::int32_t MK_SHIFT = 4;
constexpr std::int32_t MK_CONTROL = 8;
constexpr std::int32_t MK_MBUTTON = 16;

// The message modes of the first-attached client (see ISubclass).
constexpr std::int32_t kOldAfterAll = 1;
constexpr std::int32_t kOldBeforeFirst = 2;

// What the engine keeps of one hooked window.
struct HookedWindow {
  std::int32_t hwnd = 0;
  QPointer<QWidget> widget;
  // The widget as the key of windowsOfWidgets(), kept for when it is gone.
  const QObject* key = nullptr;
  std::int32_t attachments = 0;
  // The clients of the two messages, in attachment order (slot 1 first).
  std::vector<ISubclass*> wheelClients;
  std::vector<ISubclass*> destroyClients;
  // Above 0 while the widget's own handling is given a copy of a wheel event.
  int bypass = 0;
  // The wheel event being dispatched, for CallOldWindowProc.
  const QWheelEvent* current = nullptr;
  bool destroying = false;
  QMetaObject::Connection destroyedConnection;
};

std::unordered_map<std::int32_t, std::unique_ptr<HookedWindow>>& hookedWindows() {
  static std::unordered_map<std::int32_t, std::unique_ptr<HookedWindow>> windows;
  return windows;
}

QHash<const QObject*, HookedWindow*>& windowsOfWidgets() {
  static QHash<const QObject*, HookedWindow*> windows;
  return windows;
}

// Counts the windows released; a HookedWindow lives until its release.
std::uint64_t g_releases = 0;
std::int32_t g_currentMessage = 0;

HookedWindow* hooked(std::int32_t hwnd) {
  auto& windows = hookedWindows();
  const auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

// A hooked window as a dispatch sees it: a client may release or destroy the
// window, so it is looked up again whenever some window was released.
class WindowRef {
 public:
  explicit WindowRef(std::int32_t hwnd) : m_hwnd(hwnd), m_window(hooked(hwnd)) {}
  HookedWindow* get() {
    if (m_releases != g_releases) {
      m_releases = g_releases;
      m_window = hooked(m_hwnd);
    }
    return m_window;
  }

 private:
  std::int32_t m_hwnd;
  std::uint64_t m_releases = g_releases;
  HookedWindow* m_window;
};

// The list of `msg`, null for a message the engine does not take.
std::vector<ISubclass*>* clientList(HookedWindow& window, std::int32_t msg) {
  if (msg == WM_MOUSEWHEEL) return &window.wheelClients;
  if (msg == WM_DESTROY) return &window.destroyClients;
  return nullptr;
}

// The client in `slot` (from 1) of `msg`, or null when the slot is empty.
ISubclass* clientInSlot(HookedWindow* window, std::int32_t msg, std::size_t slot) {
  const std::vector<ISubclass*>* list = window ? clientList(*window, msg) : nullptr;
  return list && slot >= 1 && slot <= list->size() ? (*list)[slot - 1] : nullptr;
}

void windowDestroyed(std::int32_t hwnd);

// Sees the events of every hooked widget and turns its wheel events into
// WM_MOUSEWHEEL.
class HookFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

HookFilter& hookFilter() {
  // Owned by the application, so it goes with it.
  static QPointer<HookFilter> filter;
  if (!filter) filter = new HookFilter(QCoreApplication::instance());
  return *filter;
}

HookedWindow& hook(std::int32_t hwnd, QWidget& widget) {
  auto& window = hookedWindows()[hwnd];
  window = std::make_unique<HookedWindow>();
  window->hwnd = hwnd;
  window->widget = &widget;
  window->key = &widget;
  widget.installEventFilter(&hookFilter());
  window->destroyedConnection = QObject::connect(&widget, &QObject::destroyed, &hookFilter(),
                                                 [hwnd] { windowDestroyed(hwnd); });
  windowsOfWidgets().insert(&widget, window.get());
  return *window;
}

// Leaves nothing of the engine on the window.
void release(std::int32_t hwnd) {
  HookedWindow* window = hooked(hwnd);
  if (!window) return;
  QObject::disconnect(window->destroyedConnection);
  if (window->widget) window->widget->removeEventFilter(&hookFilter());
  windowsOfWidgets().remove(window->key);
  hookedWindows().erase(hwnd);
  ++g_releases;
}

struct Outcome {
  std::int32_t result = 0;
  // The message is to go on to the window's own handling after the dispatch.
  bool passOn = false;
};

// Hands `msg` to its clients on the window, latest attached first, with the
// window's own handling (`callOld`) where the first-attached client's mode
// puts it. Each slot is read afresh; the walk ends when the window is gone.
template <typename CallOld>
Outcome dispatch(WindowRef& window, std::int32_t msg, std::int32_t wParam, std::int32_t lParam,
                 const CallOld& callOld) {
  Outcome outcome;
  if (!window.get()) return outcome;
  const std::int32_t hwnd = window.get()->hwnd;
  bool oldCalled = false;
  for (std::size_t slot = clientList(*window.get(), msg)->size(); slot >= 1; --slot) {
    if (!window.get()) return outcome;
    ISubclass* client = clientInSlot(window.get(), msg, slot);
    if (!client) continue;
    g_currentMessage = msg;
    if (slot == 1 && client->MsgResponse() == kOldBeforeFirst && !oldCalled) {
      outcome.result = callOld();
      oldCalled = true;
      client = clientInSlot(window.get(), msg, slot);
      if (!client) continue;
    }
    outcome.result = client->WindowProc(hwnd, msg, wParam, lParam);
  }
  ISubclass* first = clientInSlot(window.get(), msg, 1);
  if (first && first->MsgResponse() == kOldAfterAll && !oldCalled) outcome.passOn = true;
  return outcome;
}

// A copy of `event` handed to the widget of `hwnd`, past the engine. 1 when
// the widget took it.
std::int32_t deliverToWidget(std::int32_t hwnd, const QWheelEvent& event) {
  WindowRef window(hwnd);
  if (!window.get() || !window.get()->widget) return 0;
  const std::unique_ptr<QEvent> copy(event.clone());
  copy->setAccepted(true);
  ++window.get()->bypass;
  QCoreApplication::sendEvent(window.get()->widget, copy.get());
  if (window.get()) --window.get()->bypass;
  return copy->isAccepted() ? 1 : 0;
}

bool HookFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  HookedWindow* hookedWindow = windowsOfWidgets().value(watched);
  if (!hookedWindow || hookedWindow->bypass > 0 || hookedWindow->wheelClients.empty()) return false;
  auto& wheel = static_cast<QWheelEvent&>(*event);
  // A sideways wheel is another message, which nobody attaches.
  if (wheel.angleDelta().y() == 0) return false;

  const std::int32_t hwnd = hookedWindow->hwnd;
  WindowRef window(hwnd);
  const QWheelEvent* outer = std::exchange(hookedWindow->current, &wheel);
  const WheelWords words = wheelWords(wheel);
  const Outcome outcome = dispatch(window, WM_MOUSEWHEEL, words.wParam, words.lParam,
                                   [hwnd, &wheel] { return deliverToWidget(hwnd, wheel); });
  if (HookedWindow* after = window.get()) {
    after->current = outer;
    if (outcome.passOn && !after->destroying) return false;
  }
  event->accept();
  return true;
}

void windowDestroyed(std::int32_t hwnd) {
  WindowRef window(hwnd);
  if (!window.get()) return;
  window.get()->destroying = true;
  // The widget's own handling of its destruction is the destruction itself:
  // there is nothing to hand it.
  if (!window.get()->destroyClients.empty()) dispatch(window, WM_DESTROY, 0, 0, [] { return 0; });
  release(hwnd);
}

Qt::MouseButtons buttonsOfFlags(std::int32_t flags) {
  Qt::MouseButtons buttons;
  buttons.setFlag(Qt::LeftButton, flags & MK_LBUTTON);
  buttons.setFlag(Qt::RightButton, flags & MK_RBUTTON);
  buttons.setFlag(Qt::MiddleButton, flags & MK_MBUTTON);
  return buttons;
}

Qt::KeyboardModifiers modifiersOfFlags(std::int32_t flags) {
  Qt::KeyboardModifiers modifiers;
  modifiers.setFlag(Qt::ShiftModifier, flags & MK_SHIFT);
  modifiers.setFlag(Qt::ControlModifier, flags & MK_CONTROL);
  return modifiers;
}

// Two signed 16-bit halves in one 32-bit word.
std::int32_t makeWord(std::int32_t high, std::int32_t low) {
  const auto h = static_cast<std::uint16_t>(std::clamp(high, -32768, 32767));
  const auto l = static_cast<std::uint16_t>(std::clamp(low, -32768, 32767));
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(h) << 16) | l);
}

// Detaches `client` from every message of every window it is attached to.
void forgetClient(ISubclass& client) {
  std::vector<std::pair<std::int32_t, std::int32_t>> attached;
  for (const auto& [hwnd, window] : hookedWindows()) {
    for (const std::int32_t msg : {WM_MOUSEWHEEL, WM_DESTROY}) {
      const auto* list = clientList(*window, msg);
      if (std::find(list->begin(), list->end(), &client) != list->end())
        attached.emplace_back(hwnd, msg);
    }
  }
  for (const auto& [hwnd, msg] : attached) DetachMessage(client, hwnd, msg);
}

}  // namespace

void AttachMessage(ISubclass& client, std::int32_t hwnd, std::int32_t msg) {
  QWidget* widget = platform::ui::widgetOfWindowId(hwnd);
  if (!widget || (msg != WM_MOUSEWHEEL && msg != WM_DESTROY)) return;
  HookedWindow* window = hooked(hwnd);
  if (window && window->destroying) return;
  if (!window) window = &hook(hwnd, *widget);
  std::vector<ISubclass*>& list = *clientList(*window, msg);
  if (std::find(list.begin(), list.end(), &client) != list.end()) return;
  list.push_back(&client);
  ++window->attachments;
}

void DetachMessage(ISubclass& client, std::int32_t hwnd, std::int32_t msg) {
  HookedWindow* window = hooked(hwnd);
  std::vector<ISubclass*>* list = window ? clientList(*window, msg) : nullptr;
  if (!list) return;
  const auto found = std::find(list->begin(), list->end(), &client);
  if (found == list->end()) return;
  list->erase(found);
  if (--window->attachments == 0) release(hwnd);
}

std::int32_t CallOldWindowProc(std::int32_t hwnd, std::int32_t msg, std::int32_t wParam,
                               std::int32_t lParam) {
  const HookedWindow* window = hooked(hwnd);
  if (!window || !window->widget || msg != WM_MOUSEWHEEL) return 0;
  if (window->current) return deliverToWidget(hwnd, *window->current);
  const std::int32_t flags = ModPublic::loWord(wParam) & 0xFFFF;
  const QPointF global(ModPublic::loWord(lParam), ModPublic::hiWord(lParam));
  const QWheelEvent made(window->widget->mapFromGlobal(global), global, QPoint(),
                         QPoint(0, ModPublic::hiWord(wParam)), buttonsOfFlags(flags),
                         modifiersOfFlags(flags), Qt::NoScrollPhase, false);
  return deliverToWidget(hwnd, made);
}

std::int32_t CurrentMessage() {
  return g_currentMessage;
}

std::vector<ISubclass*> clients(std::int32_t hwnd, std::int32_t msg) {
  HookedWindow* window = hooked(hwnd);
  const std::vector<ISubclass*>* list = window ? clientList(*window, msg) : nullptr;
  return list ? *list : std::vector<ISubclass*>();
}

std::int32_t attachmentCount(std::int32_t hwnd) {
  const HookedWindow* window = hooked(hwnd);
  return window ? window->attachments : 0;
}

WheelWords wheelWords(const QWheelEvent& event) {
  std::int32_t flags = 0;
  if (event.buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (event.buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  const QPoint screen = event.globalPosition().toPoint();
  return {makeWord(event.angleDelta().y(), flags), makeWord(screen.y(), screen.x())};
}

}  // namespace toolkit::MSubclass

toolkit::ISubclass::~ISubclass() {
  MSubclass::forgetClient(*this);
}
