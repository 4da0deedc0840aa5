/*
 * Passes each player call on to a backend made by the loadable library, and turns the backend's
 * callbacks into this control's events. Without the library the backend stays null, and calls do
 * nothing or give an empty or null result.
 */
#include "platform/docview/media_control.h"

#include "platform/docview/backend_entries.h"
#include "platform/docview/backend_module.h"

namespace platform::docview {

MediaControl::MediaControl(ControlKind kind, QWidget* parent) : DocumentControl(kind, parent) {
  const BackendEntries* entries = backendEntries();
  if (!entries) return;
  // The callbacks use this control's events; m_backend is declared after those, so it is destroyed
  // before them.
  m_backend.reset(entries->makeMedia(
      this, {[this] { loaded.raise(); },
             [this](const QString& description) { failed.raise(description); }}));
  setContent(m_backend->content());
}

// Defined here because the header only declares MediaBackend, which unique_ptr could not delete.
MediaControl::~MediaControl() = default;

void MediaControl::setUrl(const QString& path) {
  if (m_backend) m_backend->load(path, true);
}

void MediaControl::setSource(const QString& path) {
  if (m_backend) m_backend->load(path, false);
}

void MediaControl::close() {
  if (m_backend) m_backend->close();
}

void MediaControl::stop() {
  if (m_backend) m_backend->stop();
}

void MediaControl::doPlay() {
  if (m_backend) m_backend->play();
}

QString MediaControl::source() const {
  return m_backend ? m_backend->source() : QString();
}

QMediaPlayer* MediaControl::player() const {
  return m_backend ? m_backend->player() : nullptr;
}

QVideoWidget* MediaControl::videoWidget() const {
  return m_backend ? m_backend->videoWidget() : nullptr;
}

}  // namespace platform::docview
