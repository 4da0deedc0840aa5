#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QScrollBar;

namespace platform::docview {
class PdfControl;
}

namespace docviewtest {

// A body for testsupport::TempDirTest::putOfficeStandIn: every document
// becomes the PDF "standin.pdf" of the test's folder.
inline constexpr char kPreparedPdfConverter[] = R"(
name=$(basename "$last")
cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
)";

// The vertical scroll bar of `pdf`'s view.
QScrollBar* verticalScrollBar(const platform::docview::PdfControl& pdf);
// Scrolls `pdf` as the reader does, to `pixels` below the top of `page`.
void scrollBelowPageTop(const platform::docview::PdfControl& pdf, int page, int pixels);

// A 440 Hz tone, half a second unless told, as a WAV file: 8 kHz, mono,
// 16-bit PCM.
QByteArray waveFile(int milliseconds = 500);

// Writes a PDF of `pages` pages, each with its number as text and a picture,
// to `path`.
void writePdf(const QString& path, int pages);

// The description of the platform::Error `action` throws; "" when it
// throws none.
QString failureOf(const std::function<void()>& action);

// Lets window messages run until `done` answers true or `ms` pass; true when
// `done` answered true.
bool pumpUntil(const std::function<bool()>& done, int ms = 10000);

// How many of this process's open files are `path`.
int openHandlesTo(const QString& path);

}  // namespace docviewtest
