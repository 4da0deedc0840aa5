#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <limits>

#include "tests/support/compound_file.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/custom_resources.h"

namespace {

using testsupport::compoundFileNames;
using testsupport::kCompoundFileSignature;

struct Blank {
  int id;
  const char* file;
  const char* stream;
};
const Blank kBlanks[] = {{149, "blank.doc", "WordDocument"},
                         {150, "blank.xls", "Workbook"},
                         {151, "blank.ppt", "PowerPoint Document"}};

// A compound file whose directory names the blank's own stream and not the
// streams of the other kinds.
void expectBlank(const QByteArray& bytes, const Blank& blank) {
  EXPECT_TRUE(bytes.startsWith(kCompoundFileSignature)) << blank.file;
  const QStringList names = compoundFileNames(bytes);
  for (const Blank& kind : kBlanks)
    EXPECT_EQ(names.contains(QLatin1String(kind.stream)), kind.id == blank.id)
        << blank.file << " and " << kind.stream << " in " << names.join(", ").toStdString();
}

TEST(BlankDocumentsTest, EachIdGivesAStableCompoundFileWithItsStream) {
  using toolkit::resources::customResource;
  for (const Blank& blank : kBlanks) {
    const auto bytes = customResource(blank.id);
    ASSERT_TRUE(bytes) << blank.id;
    expectBlank(*bytes, blank);
    EXPECT_EQ(customResource(blank.id), bytes) << blank.id;
  }
  for (int id : {148, 153, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_FALSE(customResource(id)) << id;
}

class BlankDocumentsScriptTest : public testsupport::TempDirTest {};

// The script that remakes the blank documents, run into a new folder. The
// office suite takes a minute or two for the three on a busy machine.
TEST_F(BlankDocumentsScriptTest, MakesThreeBlanksThatPassTheSameChecks) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QProcess script;
  script.start(QStringLiteral("bash"),
               {QStringLiteral(VORN_OFFICE_SOURCES_DIR "make_documents.sh"), dir()});
  ASSERT_TRUE(script.waitForFinished(600000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  for (const Blank& blank : kBlanks) expectBlank(readFile(path(blank.file)), blank);
}

}  // namespace
