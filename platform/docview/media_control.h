#pragma once

#include <memory>

#include "platform/docview/document_control.h"
#include "platform/event.h"

class QMediaPlayer;
class QVideoWidget;

namespace platform::docview {

class MediaBackend;

// The audio and video player, for both media kinds: the Windows Media kind
// loads and starts a file with setUrl, the RealPlayer kind sets it with
// setSource and starts it with doPlay. The player comes from the document
// controls' loadable library; without it the kind is not available, and a
// control made all the same plays nothing and raises no event. The control
// shows the picture above the transport controls: play and pause, stop, the
// position and the volume, each also on a key (see the library's
// qt_media_panel.h).
class MediaControl : public DocumentControl {
 public:
  // `kind` is ControlKind::MediaPlayer or ControlKind::RealPlayer.
  explicit MediaControl(ControlKind kind, QWidget* parent = nullptr);
  ~MediaControl() override;

  // Loads the file at `path` and starts playing it; an empty path closes.
  void setUrl(const QString& path);
  // Stops playing and clears the loaded file.
  void close();
  // Stops playing; the file stays loaded.
  void stop();

  // Loads the file at `path` without starting it; an empty path closes.
  void setSource(const QString& path);
  void doPlay();
  void doStop() { stop(); }

  // The path of the file loaded ("" when none).
  QString source() const;
  // Raised once per file, when its media has been loaded.
  platform::Event<> loaded;
  // Raised once per file that can not be played, with a description naming
  // the file.
  platform::Event<const QString&> failed;

  // Null without the loadable library.
  QMediaPlayer* player() const;
  QVideoWidget* videoWidget() const;

 private:
  std::unique_ptr<MediaBackend> m_backend;
};

}  // namespace platform::docview
