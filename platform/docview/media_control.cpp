#include "platform/docview/media_control.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace platform::docview {

MediaControl::MediaControl(ControlKind kind, QWidget* parent)
    : DocumentControl(kind, parent),
      m_player(new QMediaPlayer(this)),
      m_audio(new QAudioOutput(this)),
      m_video(new QVideoWidget(this)) {
  m_player->setAudioOutput(m_audio);
  m_player->setVideoOutput(m_video);
  setContent(m_video);
  // Queued, so that a receiver of our events may stop, reload or destroy the
  // player: the player has finished its own work by then.
  QObject::connect(
      m_player, &QMediaPlayer::mediaStatusChanged, this, [this] { onStatus(); },
      Qt::QueuedConnection);
  QObject::connect(
      m_player, &QMediaPlayer::errorOccurred, this, [this] { onError(); }, Qt::QueuedConnection);
}

MediaControl::~MediaControl() {
  // No event of a file reaches receivers while the control is going away.
  QObject::disconnect(m_player, nullptr, this, nullptr);
  m_player->stop();
}

void MediaControl::setUrl(const QString& path) {
  load(path, true);
}

void MediaControl::setSource(const QString& path) {
  load(path, false);
}

void MediaControl::close() {
  m_player->stop();
  m_player->setSource(QUrl());
}

void MediaControl::stop() {
  m_player->stop();
}

void MediaControl::doPlay() {
  m_player->play();
}

QString MediaControl::source() const {
  return m_player->source().toLocalFile();
}

void MediaControl::load(const QString& path, bool start) {
  close();
  m_loadedRaised = false;
  m_failedRaised = false;
  if (path.isEmpty()) return;
  m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
  if (start) m_player->play();
}

void MediaControl::onStatus() {
  switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
      if (m_loadedRaised || m_player->source().isEmpty()) return;
      m_loadedRaised = true;
      loaded.raise();
      return;
    case QMediaPlayer::InvalidMedia:
      onError();
      return;
    default:
      return;
  }
}

void MediaControl::onError() {
  // Queued calls may come after the file they were about was closed.
  const bool invalid = m_player->error() != QMediaPlayer::NoError ||
                       m_player->mediaStatus() == QMediaPlayer::InvalidMedia;
  if (m_failedRaised || !invalid || m_player->source().isEmpty()) return;
  m_failedRaised = true;
  QString reason = m_player->errorString();
  if (reason.isEmpty()) reason = QStringLiteral("the media is not valid");
  failed.raise(QStringLiteral("The media file %1 can not be played: ")
                   .arg(QFileInfo(m_player->source().toLocalFile()).fileName()) +
               reason);
}

}  // namespace platform::docview
