/*
 * Checks how the PDF and media controls behave without their backend library, and that an ordinary
 * run does find it. ScopedMissingBackend makes backendEntries() answer null for as long as it
 * lives, so the first two tests write their sample file, open the scope and only then build a
 * control. The PDF control answers a load with an explained error, while the media control stays
 * silent.
 */
#include "platform/docview/backend_module.h"

#include "platform/docview/media_control.h"
#include "platform/docview/pdf_control.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

using MissingBackendTest = testsupport::TempDirTest;

TEST_F(MissingBackendTest, PdfControlsStayEmptyAndSayWhyEveryFileFails) {
  const QString file = path(QStringLiteral("book.pdf"));
  docviewtest::writePdf(file, 2);
  // Declared before the control, so the control is destroyed first, with the library still counted
  // as missing.
  const ScopedMissingBackend missing;
  EXPECT_TRUE(isAvailable(ControlKind::Pdf)) << "a PDF is refused when it is shown";
  PdfControl pdf;
  EXPECT_EQ(pdf.document(), nullptr);
  EXPECT_EQ(pdf.view(), nullptr);
  // An empty path is no failure even here: nothing is thrown, so failureOf answers "".
  EXPECT_EQ(docviewtest::failureOf([&] { pdf.loadFile(QString()); }), QString());
  EXPECT_EQ(docviewtest::failureOf([&] { pdf.loadFile(file); }),
            QStringLiteral("The PDF file book.pdf can not be read (the PDF and media library is "
                           "missing)."));
  EXPECT_FALSE(pdf.pageAt(QPoint(10, 10)));
  EXPECT_EQ(pdf.selectBetween(QPoint(10, 10), QPoint(200, 40)), QString());
  EXPECT_EQ(pdf.selectedText(), QString());
}

TEST_F(MissingBackendTest, MediaKindsAreUnavailableAndAControlMadeAllTheSamePlaysNothing) {
  const QString wav = writeFile(QStringLiteral("tone.wav"), docviewtest::waveFile());
  const ScopedMissingBackend missing;
  EXPECT_FALSE(isAvailable(ControlKind::MediaPlayer));
  EXPECT_FALSE(isAvailable(ControlKind::RealPlayer));
  MediaControl media(ControlKind::MediaPlayer);
  EXPECT_FALSE(media.available());
  EXPECT_EQ(media.player(), nullptr);
  EXPECT_EQ(media.videoWidget(), nullptr);
  int events = 0;
  const auto onLoaded = media.loaded.subscribe([&] { ++events; });
  const auto onFailed = media.failed.subscribe([&](const QString&) { ++events; });
  media.setUrl(wav);
  media.setSource(wav);
  media.doPlay();
  media.stop();
  media.close();
  // The condition is never true, so this runs the full 200 ms and a late event would still be
  // counted.
  docviewtest::pumpUntil([] { return false; }, 200);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(media.source(), QString());
}

TEST(BackendModuleTest, IsFoundWhereTheBuildPutItAndOffersEveryEntry) {
  // An assertion, since the null check inside the scope proves nothing if the entries were null
  // before it.
  ASSERT_NE(backendEntries(), nullptr) << backendModuleError().toStdString();
  EXPECT_EQ(backendModuleError(), QString());
  {
    const ScopedMissingBackend missing;
    EXPECT_EQ(backendEntries(), nullptr);
  }
  EXPECT_NE(backendEntries(), nullptr) << "the library is back once the scope ends";
}

}  // namespace
}  // namespace platform::docview
