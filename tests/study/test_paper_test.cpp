/*
 * Checks how a pool of question documents becomes a test paper and a separate answer paper. The
 * first tests work on plain values: paragraphs are split by their labels, the typed count becomes
 * a number, and ids are drawn from a pool. The TestPaperTest cases then write docx questions into
 * a library, hand its store and a list of ids to buildPapers, and read both saved papers back, as
 * paragraph texts or as raw document XML. The later cases cover unreadable questions, a stop part
 * way, embedded content and a build too large to be made, including which files remain in the temp
 * folder.
 */
#include "study/test_paper.h"

#include <QDir>
#include <QFile>
#include <set>

#include "foundation/mod_public.h"
#include "platform/document/word_document.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/window_services/random.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/print_qstring.h"

namespace study {
namespace {

using platform::document::WordDocument;

// Reopens the saved file, so the checks see what was really written. Paragraphs are numbered from
// 1, and each text keeps its closing "\r", which the expected strings therefore carry too.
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
    // Both lists hold paragraph numbers counted from 1; a paragraph that belongs to neither paper
    // appears in neither list.
    std::vector<int> question;
    std::vector<int> answer;
  };
  // In the first case paragraphs 1 and 2 stand before "Answer: " and are the question, so a "Come
  // From: " there ends nothing. Paragraphs 3 and 4 are the answer, and the level label at 5 closes
  // it: 5 to 8 go nowhere. A blank before the answer label hides it, while the labels after the
  // answer still count with blanks before them.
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
      {"the Chinese labels",
       {"Q\r", "来源：before\r", "答案：B\r", "because\r", " 难度：3\r", "来源：x\r", "题型：t\r"},
       {1, 2},
       {3, 4}},
      {"a Chinese label hidden by a blank", {"Q\r", " 答案：A\r"}, {1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PaperParts parts = splitForPaper(c.paragraphs);
    EXPECT_EQ(parts.question, c.question);
    EXPECT_EQ(parts.answer, c.answer);
  }
  // A picture, an equation or an empty table row reads as blank but is kept.
  const PaperParts filled =
      splitForPaper({"Q\r", "\r", " \r", "\r", "Answer: \r", "\r", "\r"}, {2, 4, 6});
  // The second argument names paragraphs 2, 4 and 6 as filled. Paragraph 3 is just as blank but
  // not named, so it drops out of the question, and 7 drops out of the answer for the same reason.
  EXPECT_EQ(filled.question, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(filled.answer, (std::vector<int>{5, 6}));
}

TEST(PaperQuestionCount, TheLeadingNumberRoundedHalfToEven) {
  // The two halves show the rounding: 2.5 goes down to 2 and 3.5 goes up to 4, both to the even
  // neighbour. Text after the number is ignored, and empty, unreadable or negative input gives 0.
  const std::vector<std::pair<QString, qint64>> cases{
      {"15", 15}, {" 2.5", 2}, {"3.5abc", 4}, {"abc", 0}, {"", 0}, {"-3", 0}, {"1e9", 1000000000}};
  for (const auto& [text, n] : cases) EXPECT_EQ(paperQuestionCount(text), n) << text.toStdString();
}

TEST(DrawQuestions, NoIdTwiceAndNoMoreThanThePoolHolds) {
  // A fixed seed makes the draws repeat from run to run, which the lower bound of 8 below relies
  // on.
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
  // The pool now has 20 entries but only 10 different ids, so uniqueness has to hold for the ids
  // and not just for the positions drawn.
  const IdArray drawn = drawQuestions(twice, 10);
  EXPECT_EQ(std::set<qint32>(drawn.begin(), drawn.end()).size(), drawn.size());
  EXPECT_TRUE(drawQuestions({}, 5).empty());
  EXPECT_TRUE(drawQuestions(pool, 0).empty());
  // A count far beyond the pool must still return, with no more than the pool's 10 ids.
  EXPECT_EQ(drawQuestions(pool, 1000000000).size() <= 10U, true);
}

// Gives each test its own library file with one class, to which the tests add their questions.
class TestPaperTest : public documenttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    writer = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("bank.ebl")));
    cls = writer->addClass(1, QStringLiteral("Bank"));
  }
  void TearDown() override {
    // The writer goes before the base class tears down, the reverse of the order in SetUp.
    writer.reset();
    DocumentTest::TearDown();
  }
  // Adds a question of three paragraphs and returns its id. Only the first belongs on the test
  // paper and the second on the answer paper; the level line must show up on neither.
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
  // The callback is expected once per question, so 40 calls are recorded.
  const PaperBuild build = buildPapers(writer->store(), chosen, [&](int i) { told.push_back(i); });
  EXPECT_EQ(build.questions, 40);
  EXPECT_EQ(told.size(), 40U);
  EXPECT_NE(build.paperPath, build.answerPath);
  EXPECT_TRUE(build.paperPath.startsWith(platform::locations::tempFolder()));
  const QStringList paper = paperTexts(build.paperPath);
  const QStringList answers = paperTexts(build.answerPath);
  // Each question gives two paragraphs on either paper, its heading and its one line of text: 40 x
  // 2 = 80.
  ASSERT_EQ(paper.size(), 80);
  ASSERT_EQ(answers.size(), 80);
  for (int i = 1; i <= 40; ++i) {
    // The lists count from 0, so question i takes places 2i - 2 and 2i - 1; question 3, for
    // example, is at 4 and 5.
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
  // Word stores font sizes in half points, so 12 points are written as 24.
  EXPECT_TRUE(xml.contains("w:val=\"24\""));
  EXPECT_EQ(paperCreatedText(build), QStringLiteral("Test paper created OK!"));
}

// Documents written with either label set keep every answer off the test
// paper and put it, with the rest of its answer, on the answer paper.
TEST_F(TestPaperTest, EitherLabelSetKeepsTheAnswersOffTheQuestionPaper) {
  struct Set {
    const char* answer;
    const char* source;
    const char* level;
  };
  for (const Set& set :
       {Set{"答案：", "来源：", "难度："}, Set{"Answer: ", "Come From: ", "Quition Level: "}}) {
    SCOPED_TRACE(set.answer);
    const auto label = [](const char* l, const QString& rest) {
      // The Chinese labels are UTF-8 bytes here; reading them as Latin-1 would give text that
      // matches no label.
      return QString::fromUtf8(l) + rest;
    };
    IdArray chosen;
    for (int i = 1; i <= 3; ++i) {
      chosen.push_back(writer->addBook(
          cls, QStringLiteral("Q%1").arg(i),
          documenttest::paragraphsDocx(
              {QStringLiteral("Question %1").arg(i),
               label(set.answer, QStringLiteral("A%1").arg(i)), QStringLiteral("Because %1").arg(i),
               label(set.source, QStringLiteral("Book")), label(set.level, QStringLiteral("2"))}),
          QStringLiteral("docx")));
    }
    const PaperBuild build = buildPapers(writer->store(), chosen);
    QStringList paper;
    QStringList answers;
    // Of the five paragraphs, the source and level lines are expected nowhere. The "Because" line
    // has no label of its own and must follow the answer before it.
    for (int i = 1; i <= 3; ++i) {
      paper << QStringLiteral("[Quition %1 ]\r").arg(i) << QStringLiteral("Question %1\r").arg(i);
      answers << QStringLiteral("[Quition %1 ]\r").arg(i)
              << label(set.answer, QStringLiteral("A%1\r").arg(i))
              << QStringLiteral("Because %1\r").arg(i);
    }
    EXPECT_EQ(paperTexts(build.paperPath), paper);
    EXPECT_EQ(paperTexts(build.answerPath), answers);
  }
}

TEST_F(TestPaperTest, AnUnreadableQuestionIsLeftOutAndCounted) {
  const qint32 broken =
      writer->addBook(cls, QStringLiteral("old"),
                      QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\1'),
                      QStringLiteral("doc"));
  // The unreadable id is passed twice and counts twice. The readable question stands second in the
  // list yet is headed 1, because the numbers run over the questions that reach the paper.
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
  // A document without questions may still hold one empty paragraph, so both 0 and 1 are accepted.
  EXPECT_LE(paperTexts(none.paperPath).size(), 1);
}

TEST_F(TestPaperTest, PicturesTablesAndEquationsStayWithTheirQuestion) {
  documenttest::DocxBuilder b = documenttest::sampleDocument();
  // The preserve attribute keeps the blank at the end of "Answer: ", which is part of the label.
  const QString run = QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>");
  const QString emptyRow = QStringLiteral("<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>");
  const QString equation = QStringLiteral(
      "<m:oMath xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"><m:f>"
      "<m:num><m:r><m:t>1</m:t></m:r></m:num><m:den><m:r><m:t>2</m:t></m:r></m:den></m:f>"
      "</m:oMath>");
  const QString picture = QStringLiteral(
      "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr "
      "id=\"7\" name=\"Picture 7\"/><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:blipFill>"
      "<a:blip r:embed=\"rId10\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData>"
      "</a:graphic></wp:inline></w:drawing></w:r></w:p>");
  // The %3 is used twice, so the table has one filled row and two empty ones. An equation stands
  // on each side of the split: one alone in a question paragraph, one behind the answer label.
  b.body = QStringLiteral("<w:p>%1</w:p>").arg(run.arg("Which triangle?")) + picture +
           QStringLiteral(
               "<w:tbl><w:tr><w:tc><w:p>%1</w:p></w:tc><w:tc><w:p>%2</w:p></w:tc></w:tr>"
               "%3%3</w:tbl>")
               .arg(run.arg("side"), run.arg("length"), emptyRow) +
           QStringLiteral("<w:p>%1</w:p>").arg(equation) +
           QStringLiteral("<w:p>%1%2</w:p>").arg(run.arg("Answer: "), equation) +
           QStringLiteral("<w:p>%1</w:p>").arg(run.arg("Quition Level: 2"));
  const qint32 id = writer->addBook(cls, QStringLiteral("triangle"), b.bytes(), "docx");
  const PaperBuild build = buildPapers(writer->store(), {id});
  ASSERT_EQ(build.questions, 1);

  const auto paper = documenttest::entriesOf(readFile(build.paperPath));
  const QByteArray xml = paper.at(QStringLiteral("word/document.xml"));
  EXPECT_EQ(xml.count("<w:drawing>"), 1) << xml.toStdString();
  EXPECT_EQ(xml.count("<w:tbl>"), 1);
  EXPECT_EQ(xml.count("<w:tr>"), 3);  // the empty answer rows too
  // The source has two equations; the second belongs to the answer and must not be on this paper.
  EXPECT_EQ(xml.count("<m:oMath>"), 1);
  EXPECT_FALSE(xml.contains("Answer: "));
  // The picture's bytes came along.
  EXPECT_TRUE(std::any_of(paper.begin(), paper.end(), [](const auto& entry) {
    return entry.first.startsWith(QStringLiteral("word/media/")) &&
           entry.second == documenttest::pictureBytes();
  }));
  // After the heading and the question come the picture's blank paragraph, the two filled cells,
  // four empty cells (two rows of two) and the equation, which reads as "1/2".
  EXPECT_EQ(paperTexts(build.paperPath),
            (QStringList{"[Quition 1 ]\r", "Which triangle?\r", "\r", "side\r", "length\r", "\r",
                         "\r", "\r", "\r", "1/2\r"}));
  EXPECT_EQ(paperTexts(build.answerPath), (QStringList{"[Quition 1 ]\r", "Answer: 1/2\r"}));
}

// A fat question: a small package whose paragraph takes some 16 MB once read.
QByteArray fatQuestion(int i) {
  // One repeated letter compresses to almost nothing, which keeps the package small, while 8
  // million characters at two bytes each make the 16 MB in memory.
  return documenttest::paragraphsDocx(
      {QString(8 * 1024 * 1024, QLatin1Char('a' + i % 26)), QStringLiteral("Answer: %1").arg(i)});
}

TEST_F(TestPaperTest, APaperOfTheLargestCountIsMadeInBoundedMemoryOrRefused) {
  // The window's count has no bound of its own: the largest count it takes
  // draws every question of the pool.
  const qint64 largest = paperQuestionCount(QStringLiteral("1e300"));
  IdArray small;
  for (int i = 1; i <= 60; ++i) small.push_back(question(i));
  const PaperBuild made = buildPapers(writer->store(), drawQuestions(small, largest));
  // All 60 show that the largest count really draws the whole pool, which the refusal below
  // depends on.
  EXPECT_EQ(made.questions, 60);

  IdArray fat;
  // Twelve questions of about 16 MB come to some 192 MB, well over the 128 MB named in the
  // message.
  for (int i = 0; i < 12; ++i)
    fat.push_back(writer->addBook(cls, QStringLiteral("fat %1").arg(i), fatQuestion(i), "docx"));
  // Stays empty when nothing is thrown, so a build that goes through fails the checks on the
  // message.
  QString failure;
  try {
    buildPapers(writer->store(), drawQuestions(fat, largest));
  } catch (const platform::Error& e) {
    failure = e.description();
  }
  // Only the start and the end of the message are compared; the part between them is left open,
  // since the ids are drawn at random.
  EXPECT_TRUE(failure.startsWith(QStringLiteral("The test paper can not be made: with question ")))
      << failure.toStdString();
  EXPECT_TRUE(
      failure.endsWith(QStringLiteral("would hold more than 128 MB. Choose fewer "
                                      "questions.")))
      << failure.toStdString();
  // Nothing of the refused build is left behind: the files are the small
  // build's papers.
  EXPECT_EQ(QDir(platform::locations::tempFolder()).entryList(QDir::Files).size(), 2);
}

}  // namespace
}  // namespace study
