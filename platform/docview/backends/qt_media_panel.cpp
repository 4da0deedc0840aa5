/*
 * Builds the pane that shows a player's picture, or its file's name, above a bar of transport
 * controls. Buttons, sliders and keys act on the player and the audio output; the player's signals
 * come back to the show methods, which read its present state afresh instead of keeping a copy.
 * The position slider lies on both paths, so a flag tells the player's own progress from a seek by
 * the user. The icons are drawn in code at several sizes.
 */
#include "platform/docview/backends/qt_media_panel.h"

#include <QAudioOutput>
#include <QBoxLayout>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QSlider>
#include <QToolButton>
#include <QVideoWidget>
#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::docview::qt_backends {
namespace {

constexpr qint64 kStepMs = 5000;
constexpr int kVolumeStep = 10;

// "m:ss", or "h:mm:ss" from an hour on.
QString clockText(qint64 ms) {
  // Part seconds are dropped, not rounded: 65999 ms reads "1:05". From 3600 s on the minutes wrap:
  // 3725 s gives 1, 62 % 60 = 2 and 5, so "1:02:05".
  const qint64 s = ms / 1000;
  const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  if (s >= 3600)
    return QString::number(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') +
           two(s % 60);
  return QString::number(s / 60) + QLatin1Char(':') + two(s % 60);
}

enum class Glyph { Play, Pause, Stop, Speaker };

// A transport glyph on a 16-unit grid, filled in `colour`.
void drawGlyph(QPainter& painter, Glyph glyph, const QColor& colour) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  switch (glyph) {
    case Glyph::Play:
      painter.drawPolygon(QPolygonF({{4, 2}, {14, 8}, {4, 14}}));
      break;
    case Glyph::Pause:
      painter.drawRect(QRectF(3, 2, 3.5, 12));
      painter.drawRect(QRectF(9.5, 2, 3.5, 12));
      break;
    case Glyph::Stop:
      painter.drawRect(QRectF(3, 3, 10, 10));
      break;
    case Glyph::Speaker: {
      painter.drawPolygon(QPolygonF({{1, 5.5}, {4, 5.5}, {8, 2}, {8, 14}, {4, 10.5}, {1, 10.5}}));
      painter.setBrush(Qt::NoBrush);
      // The cone is filled without an outline, but arcs are strokes and need a pen.
      painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
      // Angles are in sixteenths of a degree, counted from three o'clock: starting at -50 and
      // sweeping 100 degrees ends at +50, so the wave opens evenly to the right.
      painter.drawArc(QRectF(6, 5, 6, 6), -50 * 16, 100 * 16);
      painter.drawArc(QRectF(5, 2.5, 10, 11), -50 * 16, 100 * 16);
      break;
    }
  }
}

// The glyph drawn at the sizes a tool button and a label take.
QIcon drawnIcon(Glyph glyph, const QColor& colour) {
  QIcon icon;
  for (const int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid to the pixmap: at size 24 the factor is 1.5, so the tip of Play at
    // (14, 8) lands on (21, 12).
    painter.scale(size / 16.0, size / 16.0);
    drawGlyph(painter, glyph, colour);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The player and the audio output stay the caller's and must outlive the pane's use of them; the
// video widget becomes the pane's child when it is laid out.
class MediaPanel final : public QWidget {
 public:
  MediaPanel(QMediaPlayer* player, QAudioOutput* audio, QVideoWidget* video, QWidget* parent)
      : QWidget(parent), m_player(player), m_audio(audio), m_video(video) {
    // The pane itself takes the focus while its buttons and sliders refuse it, so that keys reach
    // keyPressEvent() and not a slider.
    setFocusPolicy(Qt::StrongFocus);
    m_name = new QLabel(this);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setWordWrap(true);
    m_playPause = button("playPause");
    m_stop = button("stop");
    m_stop->setIcon(icon(Glyph::Stop));
    m_stop->setToolTip(QStringLiteral("Stop (S)"));
    m_position = slider("position", QStringLiteral("Position (Left, Right)"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("time"));
    auto* speaker = new QLabel(this);
    speaker->setPixmap(icon(Glyph::Speaker).pixmap(16, 16));
    m_volume = slider("volume", QStringLiteral("Volume (Up, Down)"));
    // Set before the value: a slider starts with a maximum of 99, which would cut full volume
    // short.
    m_volume->setRange(0, 100);
    m_volume->setMaximumWidth(100);
    // Set before connectControls(), so that showing the volume does not write the rounded figure
    // back: 0.756 shows as 76 and stays 0.756.
    m_volume->setValue(static_cast<int>(std::lround(m_audio->volume() * 100)));
    layOut(speaker);
    connectControls();
    connectPlayer();
    // Signals tell only of changes, so the state the player already has is shown once here.
    showState();
    showPosition();
    showPicture();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Keys held with Ctrl, Alt or Meta are left alone, so Ctrl+S does not stop the player. The
    // base class ignores what it does not use, which passes the key on to the parent.
    if (event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        !act(event->key())) {
      QWidget::keyPressEvent(event);
      return;
    }
    event->accept();
  }

 private:
  // The glyph drawn in the buttons' text colour: it reads on any theme,
  // where a theme's own media icons may be pale grey on a light ground.
  QIcon icon(Glyph glyph) const { return drawnIcon(glyph, palette().color(QPalette::ButtonText)); }

  QToolButton* button(const char* name) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
  }

  QSlider* slider(const char* name, const QString& tip) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(QLatin1String(name));
    s->setFocusPolicy(Qt::NoFocus);
    s->setToolTip(tip);
    return s;
  }

  void layOut(QLabel* speaker) {
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_playPause);
    bar->addWidget(m_stop);
    bar->addWidget(m_position, 1);
    bar->addWidget(m_time);
    bar->addSpacing(8);
    bar->addWidget(speaker);
    bar->addWidget(m_volume);
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    // Picture and name share the same stretch, but showPicture() shows one at a time and a hidden
    // widget takes no room, so either fills the space above the bar.
    pane->addWidget(m_video, 1);
    pane->addWidget(m_name, 1);
    pane->addLayout(bar);
  }

  void connectControls() {
    connect(m_playPause, &QToolButton::clicked, this, [this] { togglePlaying(); });
    connect(m_stop, &QToolButton::clicked, m_player, &QMediaPlayer::stop);
    // Reacts to every change of value, whether by drag, click or wheel, and so also to those
    // showPosition() makes, which the flag holds back.
    connect(m_position, &QSlider::valueChanged, this, [this](int ms) {
      if (!m_following) m_player->setPosition(ms);
    });
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int percent) { m_audio->setVolume(static_cast<float>(percent) / 100.0F); });
  }

  void connectPlayer() {
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { showState(); });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] { showPosition(); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this] { showPosition(); });
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, [this] { showPicture(); });
    // The name comes from the source, so it must be refreshed even when one sound follows another
    // and hasVideo does not change.
    connect(m_player, &QMediaPlayer::sourceChanged, this, [this] { showPicture(); });
  }

  // What a key does; false for a key the pane leaves to others.
  bool act(int key) {
    switch (key) {
      case Qt::Key_Space:
      case Qt::Key_MediaTogglePlayPause:
        togglePlaying();
        return true;
      case Qt::Key_MediaPlay:
        m_player->play();
        return true;
      case Qt::Key_MediaPause:
        m_player->pause();
        return true;
      case Qt::Key_S:
      case Qt::Key_MediaStop:
        m_player->stop();
        return true;
      case Qt::Key_Left:
      case Qt::Key_Right:
        // Kept within the media: Left at 3000 ms gives 0, not -2000, and Right at 58000 of 60000
        // gives 60000. With a duration of 0 both go to 0.
        m_player->setPosition(
            std::clamp(m_player->position() + (key == Qt::Key_Left ? -kStepMs : kStepMs), qint64{0},
                       m_player->duration()));
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // Goes through the slider, which limits the value (95 and up gives 100) and whose signal
        // sets the audio volume, so the two stay in step.
        m_volume->setValue(m_volume->value() + (key == Qt::Key_Up ? kVolumeStep : -kVolumeStep));
        return true;
      default:
        return false;
    }
  }

  void togglePlaying() {
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
      m_player->pause();
    else
      m_player->play();
  }

  // The button shows what a click will do, not what the player is doing; paused and stopped look
  // alike, as both lead to play.
  void showState() {
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_playPause->setIcon(playing ? icon(Glyph::Pause) : icon(Glyph::Play));
    m_playPause->setToolTip(playing ? QStringLiteral("Pause (Space)")
                                    : QStringLiteral("Play (Space)"));
  }

  void showPosition() {
    const qint64 duration = m_player->duration();
    // Both slider calls below may emit valueChanged at once, setRange() too when a shorter file
    // cuts the old value. Without the flag each progress report would seek the player.
    m_following = true;
    // The range comes before the value, which would otherwise be cut to the old maximum. A slider
    // holds an int, so beyond INT_MAX ms, nearly 25 days, it stays at its end while the time text
    // goes on.
    m_position->setRange(0, static_cast<int>(std::min<qint64>(duration, INT_MAX)));
    m_position->setValue(static_cast<int>(std::min<qint64>(m_player->position(), INT_MAX)));
    m_following = false;
    m_time->setText(clockText(m_player->position()) + QStringLiteral(" / ") + clockText(duration));
  }

  // The picture of a video; the file's name in place of the black picture of
  // a sound.
  void showPicture() {
    const bool video = m_player->hasVideo();
    m_video->setVisible(video);
    m_name->setVisible(!video);
    m_name->setText(QFileInfo(m_player->source().toLocalFile()).fileName());
  }

  QMediaPlayer* m_player;
  QAudioOutput* m_audio;
  QVideoWidget* m_video;
  QLabel* m_name;
  QToolButton* m_playPause;
  QToolButton* m_stop;
  QSlider* m_position;
  QLabel* m_time;
  QSlider* m_volume;
  // Set while the position slider follows the player, so that it does not seek.
  bool m_following = false;
};

}  // namespace

// The pane belongs to `parent`, which deletes it. The constructor reads the player and the audio
// output straight away, so neither may be null.
QWidget* makeMediaPanel(QMediaPlayer* player, QAudioOutput* audio, QVideoWidget* video,
                        QWidget* parent) {
  return new MediaPanel(player, audio, video, parent);
}

}  // namespace platform::docview::qt_backends
