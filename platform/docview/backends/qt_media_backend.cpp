#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include "platform/docview/backends/qt_backends.h"
#include "platform/docview/backends/qt_media_panel.h"

namespace platform::docview::qt_backends {
namespace {

class QtMediaBackend final : public MediaBackend {
 public:
  QtMediaBackend(QWidget* control, Events events)
      : m_events(std::move(events)),
        m_player(new QMediaPlayer(control)),
        m_audio(new QAudioOutput(control)),
        m_video(new QVideoWidget(control)),
        m_panel(makeMediaPanel(m_player, m_audio, m_video, control)) {
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    // Queued, so that a receiver of the events may stop, reload or destroy
    // the player: the player has finished its own work by then.
    QObject::connect(
        m_player, &QMediaPlayer::mediaStatusChanged, m_player, [this] { onStatus(); },
        Qt::QueuedConnection);
    QObject::connect(
        m_player, &QMediaPlayer::errorOccurred, m_player, [this] { onError(); },
        Qt::QueuedConnection);
  }

  ~QtMediaBackend() override {
    // No event of a file reaches receivers while the control is going away.
    QObject::disconnect(m_player, nullptr, m_player, nullptr);
    m_player->stop();
  }

  QMediaPlayer* player() const override { return m_player; }
  QVideoWidget* videoWidget() const override { return m_video; }
  QWidget* content() const override { return m_panel; }

  void load(const QString& path, bool start) override {
    close();
    m_loadedRaised = false;
    m_failedRaised = false;
    if (path.isEmpty()) return;
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (start) m_player->play();
  }

  void close() override {
    m_player->stop();
    m_player->setSource(QUrl());
  }

  void stop() override { m_player->stop(); }
  void play() override { m_player->play(); }
  QString source() const override { return m_player->source().toLocalFile(); }

 private:
  void onStatus() {
    switch (m_player->mediaStatus()) {
      case QMediaPlayer::LoadedMedia:
      case QMediaPlayer::BufferingMedia:
      case QMediaPlayer::BufferedMedia:
      case QMediaPlayer::EndOfMedia:
        if (m_loadedRaised || m_player->source().isEmpty()) return;
        m_loadedRaised = true;
        m_events.loaded();
        return;
      case QMediaPlayer::InvalidMedia:
        onError();
        return;
      default:
        return;
    }
  }

  // A receiver of `failed` may destroy this backend: nothing of it is used
  // after the event.
  void onError() {
    // Queued calls may come after the file they were about was closed.
    const bool invalid = m_player->error() != QMediaPlayer::NoError ||
                         m_player->mediaStatus() == QMediaPlayer::InvalidMedia;
    if (m_failedRaised || !invalid || m_player->source().isEmpty()) return;
    m_failedRaised = true;
    QString reason = m_player->errorString();
    if (reason.isEmpty()) reason = QStringLiteral("the media is not valid");
    const QString description = QStringLiteral("The media file %1 can not be played: ")
                                    .arg(QFileInfo(m_player->source().toLocalFile()).fileName()) +
                                reason;
    m_events.failed(description);
  }

  Events m_events;
  QMediaPlayer* m_player;
  QAudioOutput* m_audio;
  QVideoWidget* m_video;
  QWidget* m_panel;
  // Whether the events of the file loaded were raised.
  bool m_loadedRaised = false;
  bool m_failedRaised = false;
};

}  // namespace

MediaBackend* makeMedia(QWidget* control, MediaBackend::Events events) {
  return new QtMediaBackend(control, std::move(events));
}

// Asked once, as it does not change while the program runs.
bool mediaAvailable() {
  static const bool available = QMediaPlayer().isAvailable();
  return available;
}

}  // namespace platform::docview::qt_backends
