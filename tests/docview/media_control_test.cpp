/*
 * Plays generated files through a MediaControl on the real backend and checks its events, its
 * player and its transport pane. Each test subscribes before it sets a source, then waits in
 * pumpUntil for the event it expects. Shorter waits on a condition that never holds give unwanted
 * late events time to show up.
 */
#include "platform/docview/media_control.h"

#include <QApplication>
#include <QAudioOutput>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QSlider>
#include <QToolButton>

#include "tests/docview/docview_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

class MediaControlTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // A skip in SetUp keeps the test body from running, so the bodies use media.player() without a
    // null check. The base class is set up first because its teardown runs even after a skip.
    if (!isAvailable(ControlKind::MediaPlayer)) GTEST_SKIP() << "no multimedia backend";
  }
};

TEST_F(MediaControlTest, AWaveIsLoadedStartedAndStopped) {
  // Both kinds go through the same course but start differently: setUrl alone for MediaPlayer,
  // setSource followed by doPlay for RealPlayer.
  for (ControlKind kind : {ControlKind::MediaPlayer, ControlKind::RealPlayer}) {
    MediaControl media(kind);
    int loaded = 0;
    QStringList failures;
    const auto onLoaded = media.loaded.subscribe([&] { ++loaded; });
    const auto onFailed = media.failed.subscribe([&](const QString& d) { failures << d; });
    const QString wav = writeFile(QStringLiteral("tone.wav"), docviewtest::waveFile());
    if (kind == ControlKind::MediaPlayer) {
      media.setUrl(wav);
    } else {
      media.setSource(wav);
      media.doPlay();
    }
    // Waiting for either event lets a failure end the wait at once instead of after the ten
    // seconds of pumpUntil.
    ASSERT_TRUE(docviewtest::pumpUntil([&] { return loaded > 0 || !failures.isEmpty(); }))
        << "neither loaded nor failed";
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(media.source(), wav);
    // The tone lasts 500 ms; the lower bound leaves room for a backend that reports its length
    // less exactly.
    EXPECT_GT(media.player()->duration(), 400);
    // Playback itself only where the backend can reach a sound device.
    if (media.player()->playbackState() == QMediaPlayer::PlayingState) {
      EXPECT_TRUE(docviewtest::pumpUntil([&] { return media.player()->position() > 0; }, 3000));
    }

    if (kind == ControlKind::MediaPlayer)
      media.stop();
    else
      media.doStop();
    EXPECT_EQ(media.player()->playbackState(), QMediaPlayer::StoppedState);
    // Stopping keeps the source, and only close() empties it.
    EXPECT_EQ(media.source(), wav);
    media.close();
    EXPECT_TRUE(media.source().isEmpty());
    // Stopping and closing must raise neither a second loaded event nor a failure, so both counts
    // are checked again after 200 ms.
    docviewtest::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(failures.isEmpty());
  }
}

// The pane's buttons, sliders and keys act on a sound of twelve seconds.
TEST_F(MediaControlTest, TheTransportControlsAndTheirKeysActOnTheSound) {
  MediaControl media(ControlKind::MediaPlayer);
  int loaded = 0;
  const auto onLoaded = media.loaded.subscribe([&] { ++loaded; });
  media.setSource(writeFile(QStringLiteral("tone.wav"), docviewtest::waveFile(12000)));
  ASSERT_TRUE(docviewtest::pumpUntil([&] { return loaded > 0; }));
  QMediaPlayer* player = media.player();
  auto* playPause = media.findChild<QToolButton*>(QStringLiteral("playPause"));
  auto* stop = media.findChild<QToolButton*>(QStringLiteral("stop"));
  auto* position = media.findChild<QSlider*>(QStringLiteral("position"));
  auto* volume = media.findChild<QSlider*>(QStringLiteral("volume"));
  auto* time = media.findChild<QLabel*>(QStringLiteral("time"));
  ASSERT_TRUE(playPause && stop && position && volume && time);
  // The slider's range is waited for on its own, not taken to be set as soon as the loaded event
  // arrives.
  EXPECT_TRUE(docviewtest::pumpUntil([&] { return position->maximum() > 11000; }));
  EXPECT_EQ(position->maximum(), player->duration());
  EXPECT_EQ(time->text(), QStringLiteral("0:00 / 0:12"));
  QWidget* pane = playPause->parentWidget();
  // The key goes straight to the widget that holds the buttons, so the test needs no keyboard
  // focus. sendEvent returns after the key is handled, which lets the state be checked right away.
  const auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(pane, &event);
  };

  struct Step {
    const char* what;
    std::function<void()> act;
    QMediaPlayer::PlaybackState state;
  };
  // The order matters, as each step starts from the state the one before left. The same button and
  // the same key both play and pause, so the first click must find the sound not playing.
  const Step steps[] = {
      {"play button", [&] { playPause->click(); }, QMediaPlayer::PlayingState},
      {"pause button", [&] { playPause->click(); }, QMediaPlayer::PausedState},
      {"stop button", [&] { stop->click(); }, QMediaPlayer::StoppedState},
      {"Space plays", [&] { press(Qt::Key_Space); }, QMediaPlayer::PlayingState},
      {"Space pauses", [&] { press(Qt::Key_Space); }, QMediaPlayer::PausedState},
      {"media key plays", [&] { press(Qt::Key_MediaTogglePlayPause); }, QMediaPlayer::PlayingState},
      {"S stops", [&] { press(Qt::Key_S); }, QMediaPlayer::StoppedState},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(player->playbackState(), step.state) << step.what;
  }

  // The slider seeks; Right and Left step five seconds from there, no
  // further than the ends.
  player->pause();
  // A seek may take time and land slightly off, so the position is polled and accepted within 100
  // ms of the target.
  const auto reaches = [&](qint64 ms) {
    return docviewtest::pumpUntil([&] { return std::abs(player->position() - ms) < 100; });
  };
  position->setValue(6000);
  EXPECT_TRUE(reaches(6000)) << player->position();
  const struct {
    Qt::Key key;
    qint64 ms;
  } seeks[] = {
      {Qt::Key_Right, 11000}, {Qt::Key_Left, 6000}, {Qt::Key_Left, 1000}, {Qt::Key_Left, 0}};
  // Starting at 6000, Right gives 11000, then Left gives 6000 and 1000, and the last Left would
  // give -4000 but is held at 0. Each position is awaited before the next key, because a step
  // counts from where the sound is.
  for (const auto& seek : seeks) {
    press(seek.key);
    EXPECT_TRUE(reaches(seek.ms)) << seek.ms << " " << player->position();
  }
  EXPECT_EQ(position->value(), player->position());

  // The slider counts in hundredths, so 40 is a volume of 0.4. Up and Down move it by 0.1: one Up
  // gives 0.5, two Downs give 0.3.
  volume->setValue(40);
  EXPECT_FLOAT_EQ(player->audioOutput()->volume(), 0.4F);
  press(Qt::Key_Up);
  EXPECT_FLOAT_EQ(player->audioOutput()->volume(), 0.5F);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  EXPECT_FLOAT_EQ(player->audioOutput()->volume(), 0.3F);
  // A key with Ctrl is the window's, not the pane's.
  QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
  // The sound must be playing here, or an S that wrongly acted would leave no trace.
  player->play();
  QApplication::sendEvent(pane, &ctrlS);
  EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
  player->stop();
}

TEST_F(MediaControlTest, RandomBytesGiveTheErrorEventOnceAndNoCrash) {
  QByteArray noise(64 * 1024, '\0');
  // The fixed seed gives the same noise on every run. The buffer's 65536 bytes are filled as 16384
  // whole 32-bit words.
  QRandomGenerator generator(7);
  generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  const QString file = writeFile(QStringLiteral("noise.mp3"), noise);
  MediaControl media(ControlKind::MediaPlayer);
  int loaded = 0;
  QStringList failures;
  const auto onLoaded2 = media.loaded.subscribe([&] { ++loaded; });
  const auto onFailed2 = media.failed.subscribe([&](const QString& d) { failures << d; });
  media.setUrl(file);
  ASSERT_TRUE(docviewtest::pumpUntil([&] { return !failures.isEmpty(); }));
  // The first failure ended the wait above; another 300 ms would bring a repeated one into the
  // count.
  docviewtest::pumpUntil([] { return false; }, 300);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(
      failures[0].startsWith(QStringLiteral("The media file noise.mp3 can not be played: ")))
      << failures[0].toStdString();
  // startsWith would also accept the bare prefix, so the length shows that a reason follows it.
  EXPECT_GT(failures[0].size(),
            QStringLiteral("The media file noise.mp3 can not be played: ").size());
  EXPECT_EQ(loaded, 0);
}

TEST_F(MediaControlTest, AReceiverMayDestroyThePlayerFromItsEvent) {
  auto* media = new MediaControl(ControlKind::MediaPlayer);
  bool gone = false;
  // The control, and with it the `loaded` event being raised, is deleted inside the callback.
  // Whatever raises the event must not touch the control afterwards, and onLoaded3 is itself
  // released only after the event is gone.
  const auto onLoaded3 = media->loaded.subscribe([&] {
    delete media;
    gone = true;
  });
  media->setUrl(writeFile(QStringLiteral("tone.wav"), docviewtest::waveFile()));
  EXPECT_TRUE(docviewtest::pumpUntil([&] { return gone; }));
  // Messages still queued when the control was deleted run here, within this test, where a use of
  // the dead control can show.
  docviewtest::pumpUntil([] { return false; }, 300);
}

}  // namespace
}  // namespace platform::docview
