#pragma once

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;
class QWidget;

namespace platform::docview::qt_backends {

// The pane of the audio and video player: the picture (or, for a file
// without one, its name) above a bar of transport controls, each named for
// its role: "playPause" and "stop" buttons, a "position" slider in
// milliseconds with the "time" played and the whole, and a "volume" slider in
// percent. With the focus in the pane, keys do the same: Space plays or
// pauses, S stops, Left and Right step 5 seconds back and on, Up and Down
// turn the volume up and down, and the keyboard's media keys do what they
// say. The pane is a child of `parent` and holds `video`.
QWidget* makeMediaPanel(QMediaPlayer* player, QAudioOutput* audio, QVideoWidget* video,
                        QWidget* parent);

}  // namespace platform::docview::qt_backends
