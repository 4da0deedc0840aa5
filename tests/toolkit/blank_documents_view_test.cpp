#include <gtest/gtest.h>

#include <QPdfDocument>
#include <chrono>

#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/custom_resources.h"

namespace {

using namespace std::chrono_literals;

class BlankDocumentViewTest : public testsupport::TempDirTest {};

// Each blank document the manager makes new books from shows in the Office
// frame as one page, and showing it leaves the file as it was.
TEST_F(BlankDocumentViewTest, EachBlankShowsInTheOfficeFrame) {
  if (platform::document::officeConverter().isEmpty())
    GTEST_SKIP() << "LibreOffice is not installed";
  const struct {
    int id;
    const char* name;
  } blanks[] = {{149, "blank.doc"}, {150, "blank.xls"}, {151, "blank.ppt"}};
  platform::docview::OfficeFrame frame;
  // A first run makes LibreOffice's profile, which takes long on a busy machine.
  frame.setConversionLimit(300s);
  for (const auto& blank : blanks) {
    const std::optional<QByteArray> bytes = toolkit::resources::customResource(blank.id);
    ASSERT_TRUE(bytes) << blank.id;
    const QString file = writeFile(QString::fromLatin1(blank.name), *bytes);
    EXPECT_NO_THROW(frame.openDocument(file)) << blank.name;
    EXPECT_EQ(frame.pdfView()->document()->pageCount(), 1) << blank.name;
    EXPECT_EQ(readFile(file), *bytes) << blank.name;
  }
}

}  // namespace
