// Times what the hook engine adds to every wheel message of a window that
// scrolls: synthetic wheel events sent to a text box with three clients
// attached for WM_MOUSEWHEEL (the first answering MsgResponse 1, so the text
// box still scrolls after them), against the same events sent to the same
// text box unhooked, in the same run. Rounds alternate so that both see the
// same machine load; the medians are compared.
//
//   hooks_bench [--events N] [--rounds R]
//
// Target: hooked at most 2 times unhooked.

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "platform/widgets/window_id.h"
#include "toolkit/msubclass.h"

namespace {

// A client like the windows' own: it reads the delta and lets the window go on.
class WheelClient : public toolkit::ISubclass {
 public:
  std::int32_t MsgResponse() const override { return 1; }
  std::int32_t WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t lParam) override {
    (void)hwnd, (void)iMsg, (void)lParam;
    if (wParam >> 16 != 0) ++m_calls;
    return 0;
  }
  std::int64_t calls() const { return m_calls; }

 private:
  std::int64_t m_calls = 0;
};

// `count` wheel events, a notch up and a notch down in turn, so the text box
// scrolls back and forth; milliseconds.
double sendWheels(QWidget& target, int count) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < count; ++i) {
    const int delta = (i % 2 == 0) ? -120 : 120;
    QWheelEvent event(QPointF(20, 20), QPointF(120, 120), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
  }
  return timer.nsecsElapsed() / 1e6;
}

int argValue(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int events = argValue(argc, argv, "--events", 100000);
  const int rounds = argValue(argc, argv, "--rounds", 5);

  QPlainTextEdit text;
  QString lines;
  for (int i = 0; i < 2000; ++i) lines += QStringLiteral("line %1 of the text box\n").arg(i);
  text.setPlainText(lines);
  text.resize(400, 300);
  text.show();
  QWidget& target = text;
  const std::int32_t hwnd = platform::ui::windowId(&target);
  WheelClient clients[3];

  sendWheels(target, 1000);  // warm-up
  std::vector<double> plain, hooked;
  for (int round = 0; round < rounds; ++round) {
    plain.push_back(sendWheels(target, events));
    for (auto& client : clients)
      toolkit::MSubclass::AttachMessage(client, hwnd, toolkit::WM_MOUSEWHEEL);
    hooked.push_back(sendWheels(target, events));
    for (auto& client : clients)
      toolkit::MSubclass::DetachMessage(client, hwnd, toolkit::WM_MOUSEWHEEL);
  }
  const double plainMs = benchsupport::median(plain);
  const double hookedMs = benchsupport::median(hooked);
  std::printf("%d wheel events, median of %d rounds\n", events, rounds);
  std::printf("unhooked          %9.1f ms\n", plainMs);
  std::printf("three clients     %9.1f ms\n", hookedMs);
  std::printf("ratio             %9.2f (target at most 2)\n", hookedMs / plainMs);
  std::printf("each client called %lld times\n", static_cast<long long>(clients[0].calls()));
  return 0;
}
