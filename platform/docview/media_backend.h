#pragma once

#include <QString>
#include <functional>

class QMediaPlayer;
class QVideoWidget;
class QWidget;

namespace platform::docview {

// The player behind MediaControl, made by the document controls' loadable
// library (see backend_entries.h), so that the control itself links no
// multimedia library. Its objects are children of the control.
class MediaBackend {
 public:
  // What the player reports, each at most once per file loaded, from the
  // event loop: never inside a call of this interface.
  struct Events {
    std::function<void()> loaded;
    // A description naming the file.
    std::function<void(const QString&)> failed;
  };

  virtual ~MediaBackend() = default;

  virtual QMediaPlayer* player() const = 0;
  virtual QVideoWidget* videoWidget() const = 0;
  // The pane that fills the control: the video widget above the transport
  // controls.
  virtual QWidget* content() const = 0;

  // Closes the file loaded, then loads the one at `path` (none for "") and
  // starts it when `start` is set.
  virtual void load(const QString& path, bool start) = 0;
  // Stops playing and clears the loaded file.
  virtual void close() = 0;
  virtual void stop() = 0;
  virtual void play() = 0;
  // The path of the file loaded ("" when none).
  virtual QString source() const = 0;
};

}  // namespace platform::docview
