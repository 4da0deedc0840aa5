#include "platform/docview/media_control.h"

#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QtEndian>
#include <cmath>

#include "tests/docview/docview_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

// Half a second of a 440 Hz tone: 8 kHz, mono, 16-bit PCM.
QByteArray waveFile() {
  const int rate = 8000;
  const int samples = rate / 2;
  QByteArray pcm(samples * 2, '\0');
  for (int i = 0; i < samples; ++i) {
    const auto value = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    qToLittleEndian(value, pcm.data() + 2 * i);
  }
  QByteArray header(44, '\0');
  char* h = header.data();
  memcpy(h, "RIFF", 4);
  qToLittleEndian<quint32>(36 + pcm.size(), h + 4);
  memcpy(h + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, h + 16);
  qToLittleEndian<quint16>(1, h + 20);
  qToLittleEndian<quint16>(1, h + 22);
  qToLittleEndian<quint32>(rate, h + 24);
  qToLittleEndian<quint32>(rate * 2, h + 28);
  qToLittleEndian<quint16>(2, h + 32);
  qToLittleEndian<quint16>(16, h + 34);
  memcpy(h + 36, "data", 4);
  qToLittleEndian<quint32>(pcm.size(), h + 40);
  return header + pcm;
}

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
    const QString wav = writeFile(QStringLiteral("tone.wav"), waveFile());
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
  media->setUrl(writeFile(QStringLiteral("tone.wav"), waveFile()));
  EXPECT_TRUE(docviewtest::pumpUntil([&] { return gone; }));
  docviewtest::pumpUntil([] { return false; }, 300);
}

}  // namespace
}  // namespace platform::docview
