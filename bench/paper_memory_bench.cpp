// Test papers of the largest count the window takes (every question of the
// pool), each built in a child process of its own, which gives the processor time of
// the build and the child's largest resident size: 40 ordinary questions
// with a picture and a table; fat questions, each a small package whose
// paragraph takes some 16 MB once read, few enough for the paper to be made;
// and 60 fat questions, more than a paper may hold, whose build is refused.
// Prints per case `<case>_questions` (-1 for a refused build), `<case>_cpu_ms`
// and `<case>_mb`, then the largest resident size over all cases.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "platform/document/word_document.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "study/test_paper.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/library_writer.h"

namespace {

QByteArray ordinaryQuestion(int i) {
  documenttest::DocxBuilder b = documenttest::sampleDocument();
  b.body += QStringLiteral("<w:p><w:r><w:t>Answer: A%1</w:t></w:r></w:p>").arg(i);
  return b.bytes();
}

QByteArray fatQuestion(int i) {
  return documenttest::paragraphsDocx(
      {QString(8 * 1024 * 1024, QLatin1Char('a' + i % 26)), QStringLiteral("Answer: %1").arg(i)});
}

struct Case {
  const char* name;
  int questions;
  QByteArray (*make)(int);
};

// Builds the papers of a bank of the case's questions with the largest
// count in a child; answers the run.
testsupport::ChildRun build(const QString& folder, const Case& c) {
  const QString bankPath = folder + QStringLiteral("/%1.ebl").arg(QString::fromLatin1(c.name));
  IdArray pool;
  {
    testsupport::LibraryWriter writer(bankPath);
    const qint32 cls = writer.addClass(1, QStringLiteral("Bank"));
    for (int i = 0; i < c.questions; ++i)
      pool.push_back(
          writer.addBook(cls, QStringLiteral("Q%1").arg(i), c.make(i), QStringLiteral("docx")));
  }
  return testsupport::runInChild(
      [&] {
        ctreebook bank;
        bank.openDB(bankPath, QStringLiteral("tree"), QStringLiteral("nr"));
        const IdArray chosen =
            study::drawQuestions(pool, study::paperQuestionCount(QStringLiteral("1e300")));
        try {
          return QByteArray::number(study::buildPapers(bank, chosen).questions);
        } catch (const platform::Error&) {
          return QByteArray("-1");
        }
      },
      600);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir work;
  platform::locations::setAppPath(work.path() + QLatin1Char('/'));
  const qint64 fitting =
      platform::document::WordDocument::kMaxCopiedMemory / (16 * 1024 * 1024) - 1;
  const Case cases[] = {{"ordinary_40", 40, ordinaryQuestion},
                        {"fat_fitting", static_cast<int>(fitting), fatQuestion},
                        {"fat_60", 60, fatQuestion}};
  long largest = 0;
  for (const Case& c : cases) {
    const testsupport::ChildRun run = build(work.path(), c);
    std::printf(
        "%s_questions: %s\n", c.name,
        run.end == testsupport::ChildRun::End::Returned ? run.output.constData() : "failed");
    std::printf("%s_cpu_ms: %ld\n", c.name, run.processorMilliseconds);
    std::printf("%s_mb: %.1f\n", c.name, run.peakKilobytes / 1024.0);
    largest = std::max(largest, run.peakKilobytes);
  }
  std::printf("largest_mb: %.1f\n", largest / 1024.0);
  platform::locations::removeTempFolder();
  return 0;
}
