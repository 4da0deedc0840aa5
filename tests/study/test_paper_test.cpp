#include "study/test_paper.h"

#include <QDir>
#include <QFile>
#include <set>

#include "foundation/mod_public.h"
#include "platform/document/word_document.h"
#include "platform/locations.h"
#include "platform/window_services/random.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/print_qstring.h"

namespace study {
namespace {

using platform::document::WordDocument;

QStringList paperTexts(const QString& path) {
  const WordDocument doc = WordDocument::open(path);
  QStringList texts;
  for (int i = 1; i <= doc.paragraphCount(); ++i) texts << doc.paragraphText(i);
  return texts;
}

TEST(SplitForPaper, TheLabelsPutParagraphsIntoTheirPaper) {
  struct Case {
    const char* what;
    QStringList paragraphs;
    std::vector<int> question;
    std::vector<int> answer;
  };
  const std::vector<Case> cases{
      {"two question paragraphs, the answer and a level after it",
       {"Q one\r", "Come From: before\r", "Answer: B\r", "because\r", "Quition Level: 3\r",
        "  Come From: x\r", "Quition Mode: m\r", "Quition Type: t\r"},
       {1, 2},
       {3, 4}},
      {"no answer label", {"Q\r", " Answer: hidden by a blank\r"}, {1, 2}, {}},
      {"blank paragraphs are in neither",
       {"Q\r", "   \r", "\r", "Answer: A\r", "  \r", "x\r"},
       {1},
       {4, 6}},
      {"the label is compared with its case", {"answer: a\r", "Answer:b\r"}, {1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PaperParts parts = splitForPaper(c.paragraphs);
    EXPECT_EQ(parts.question, c.question);
    EXPECT_EQ(parts.answer, c.answer);
  }
}

TEST(PaperQuestionCount, TheLeadingNumberRoundedHalfToEven) {
  const std::vector<std::pair<QString, qint64>> cases{
      {"15", 15}, {" 2.5", 2}, {"3.5abc", 4}, {"abc", 0}, {"", 0}, {"-3", 0}, {"1e9", 1000000000}};
  for (const auto& [text, n] : cases) EXPECT_EQ(paperQuestionCount(text), n) << text.toStdString();
}

TEST(DrawQuestions, NoIdTwiceAndNoMoreThanThePoolHolds) {
  platform::ui::Random::seed(3);
  IdArray pool;
  for (qint32 id = 10; id < 20; ++id) pool.push_back(id);
  const IdArray all = drawQuestions(pool, 15);
  EXPECT_EQ(std::set<qint32>(all.begin(), all.end()).size(), all.size());
  EXPECT_LE(all.size(), 10U);
  EXPECT_GE(all.size(), 8U);  // the draws per question rarely all miss
  // A class listed twice puts its books twice into the pool.
  IdArray twice = pool;
  twice.insert(twice.end(), pool.begin(), pool.end());
  const IdArray drawn = drawQuestions(twice, 10);
  EXPECT_EQ(std::set<qint32>(drawn.begin(), drawn.end()).size(), drawn.size());
  EXPECT_TRUE(drawQuestions({}, 5).empty());
  EXPECT_TRUE(drawQuestions(pool, 0).empty());
  EXPECT_EQ(drawQuestions(pool, 1000000000).size() <= 10U, true);
}

class TestPaperTest : public documenttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    writer = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("bank.ebl")));
    cls = writer->addClass(1, QStringLiteral("Bank"));
  }
  void TearDown() override {
    writer.reset();
    DocumentTest::TearDown();
  }
  qint32 question(int i) {
    return writer->addBook(cls, QStringLiteral("Q%1").arg(i),
                           documenttest::paragraphsDocx({QStringLiteral("Question %1").arg(i),
                                                         QStringLiteral("Answer: A%1").arg(i),
                                                         QStringLiteral("Quition Level: 2")}),
                           QStringLiteral("docx"));
  }
  std::unique_ptr<testsupport::LibraryWriter> writer;
  qint32 cls = 0;
};

TEST_F(TestPaperTest, EachQuestionGetsItsHeadingAndItsParts) {
  IdArray chosen;
  for (int i = 1; i <= 40; ++i) chosen.push_back(question(i));
  std::vector<int> told;
  const PaperBuild build = buildPapers(writer->store(), chosen, [&](int i) { told.push_back(i); });
  EXPECT_EQ(build.questions, 40);
  EXPECT_EQ(told.size(), 40U);
  EXPECT_NE(build.paperPath, build.answerPath);
  EXPECT_TRUE(build.paperPath.startsWith(platform::locations::tempFolder()));
  const QStringList paper = paperTexts(build.paperPath);
  const QStringList answers = paperTexts(build.answerPath);
  ASSERT_EQ(paper.size(), 80);
  ASSERT_EQ(answers.size(), 80);
  for (int i = 1; i <= 40; ++i) {
    EXPECT_EQ(paper[2 * i - 2], QStringLiteral("[Quition %1 ]\r").arg(i));
    EXPECT_EQ(paper[2 * i - 1], QStringLiteral("Question %1\r").arg(i));
    EXPECT_EQ(answers[2 * i - 2], QStringLiteral("[Quition %1 ]\r").arg(i));
    EXPECT_EQ(answers[2 * i - 1], QStringLiteral("Answer: A%1\r").arg(i));
  }
  // The headings are Tahoma 12 bold.
  const QByteArray xml =
      documenttest::entriesOf(testsupport::TempDirTest::readFile(build.paperPath))
          .at(QStringLiteral("word/document.xml"));
  EXPECT_TRUE(xml.contains("w:ascii=\"Tahoma\"")) << xml.left(600).toStdString();
  EXPECT_TRUE(xml.contains("<w:b/>"));
  EXPECT_TRUE(xml.contains("w:val=\"24\""));
  EXPECT_EQ(paperCreatedText(build), QStringLiteral("Test paper created OK!"));
}

TEST_F(TestPaperTest, AnUnreadableQuestionIsLeftOutAndCounted) {
  const qint32 broken =
      writer->addBook(cls, QStringLiteral("old"),
                      QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\1'),
                      QStringLiteral("doc"));
  const PaperBuild build = buildPapers(writer->store(), {broken, question(1), broken});
  EXPECT_EQ(build.questions, 1);
  EXPECT_EQ(build.unreadable, 2);
  EXPECT_EQ(paperTexts(build.paperPath),
            QStringList({QStringLiteral("[Quition 1 ]\r"), QStringLiteral("Question 1\r")}));
  EXPECT_EQ(paperCreatedText(build),
            QStringLiteral("Test paper created OK! 2 questions could not be read."));
  // Nothing of the questions stays behind but the two papers.
  EXPECT_EQ(QDir(platform::locations::tempFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(TestPaperTest, StopKeepsWhatWasBuiltAndNoQuestionsGiveEmptyPapers) {
  const IdArray chosen{question(1), question(2), question(3)};
  const PaperBuild stopped =
      buildPapers(writer->store(), chosen, {}, [n = 0]() mutable { return ++n > 2; });
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.questions, 2);
  EXPECT_EQ(paperTexts(stopped.paperPath).size(), 4);
  const PaperBuild none = buildPapers(writer->store(), {});
  EXPECT_EQ(none.questions, 0);
  EXPECT_TRUE(QFile::exists(none.paperPath) && QFile::exists(none.answerPath));
  EXPECT_LE(paperTexts(none.paperPath).size(), 1);
}

}  // namespace
}  // namespace study
