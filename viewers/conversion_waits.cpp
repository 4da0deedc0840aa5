#include "viewers/conversion_waits.h"

#include "viewers/c_media_show.h"

namespace viewers {

void ConversionWaits::watch(CMediaShow& viewer) {
  viewer.setConversionStop([source = std::weak_ptr(m_stopSource)] {
    const auto run = source.lock();
    return run && (*run)->stopRequested();
  });
  m_subscriptions.push_back(
      viewer.conversionWait.subscribe([this](const QString& name, bool waiting) {
        if (waiting) {
          begin(name);
        } else {
          end();
        }
      }));
}

QString ConversionWaits::waitText(const QString& name) {
  return QStringLiteral("Converting ") + name + QStringLiteral(" ......");
}

// The text is painted at once: the wait itself lets the messages run.
void ConversionWaits::begin(const QString& name) {
  if (!m_run.busy()) m_command.emplace(m_run);
  m_pointer.emplace();
  m_run.showBusy();
  m_run.holdText(waitText(name), 1);
  m_run.paintHeld();
}

// The wait's text goes with it; what the window shows next is its own.
void ConversionWaits::end() {
  m_run.hideProgress();
  m_pointer.reset();
  m_run.holdText(QString(), 1);
  m_run.paintHeld();
  m_command.reset();
}

}  // namespace viewers
