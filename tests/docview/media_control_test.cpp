#include "platform/docview/media_control.h"

#include <QMediaPlayer>
#include <QRandomGenerator>

#include "tests/docview/docview_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

class MediaControlTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!isAvailable(ControlKind::MediaPlayer)) GTEST_SKIP() << "no multimedia backend";
  }
};

TEST_F(MediaControlTest, AWaveIsLoadedStartedAndStopped) {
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
    ASSERT_TRUE(docviewtest::pumpUntil([&] { return loaded > 0 || !failures.isEmpty(); }))
        << "neither loaded nor failed";
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(media.source(), wav);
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
    EXPECT_EQ(media.source(), wav);
    media.close();
    EXPECT_TRUE(media.source().isEmpty());
    docviewtest::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(failures.isEmpty());
  }
}

TEST_F(MediaControlTest, RandomBytesGiveTheErrorEventOnceAndNoCrash) {
  QByteArray noise(64 * 1024, '\0');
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
  docviewtest::pumpUntil([] { return false; }, 300);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(
      failures[0].startsWith(QStringLiteral("The media file noise.mp3 can not be played: ")))
      << failures[0].toStdString();
  EXPECT_GT(failures[0].size(),
            QStringLiteral("The media file noise.mp3 can not be played: ").size());
  EXPECT_EQ(loaded, 0);
}

TEST_F(MediaControlTest, AReceiverMayDestroyThePlayerFromItsEvent) {
  auto* media = new MediaControl(ControlKind::MediaPlayer);
  bool gone = false;
  const auto onLoaded3 = media->loaded.subscribe([&] {
    delete media;
    gone = true;
  });
  media->setUrl(writeFile(QStringLiteral("tone.wav"), docviewtest::waveFile()));
  EXPECT_TRUE(docviewtest::pumpUntil([&] { return gone; }));
  docviewtest::pumpUntil([] { return false; }, 300);
}

}  // namespace
}  // namespace platform::docview
