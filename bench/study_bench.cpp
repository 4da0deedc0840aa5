// Question documents on documents made here: the split of a typical
// question (a page of about 40 paragraphs with a picture, a table and a
// list) and of a document of 2,000 paragraphs, and 1,000 formatted
// paragraphs copied into a new document that is then saved. Then the
// question bank window, offscreen, on a bank of 300 questions in one class:
// its opening until the first question is painted, "Next Quition" until
// the next is painted, and today's list of 300 answers; with LibreOffice
// installed also a question's first showing in the Office view and the
// same question shown again. Then the test paper window on the same bank:
// a paper of 40 questions from "&Create" to "Test paper created OK!", next
// to the 40 splits alone, with the longest gap between handled window
// events during the build. Then the browser on the bank with its class
// selected: "Answer Quition" from the command until the question window's
// first question is painted, the first time and the median of the next runs.
// Prints the median of several runs of each, one `name: value` line per
// figure.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bench/browser_start.h"
#include "foundation/cls_file_path.h"
#include "platform/document/private/zip_package.h"
#include "platform/document/word_document.h"
#include "platform/locations.h"
#include "study/answer_database.h"
#include "study/question_document.h"
#include "study/test_paper.h"
#include "study/ui/form_question_bank.h"
#include "study/ui/form_test_paper.h"
#include "toolkit/menu_table.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

using browser::FormQuillmoor书库浏览器;

namespace {

using benchsupport::untilPainted;

constexpr int kRuns = 9;

const char kNamespaces[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
const char kRelTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A picture of 400 by 300 pixels, as PNG.
QByteArray picture() {
  QImage image(400, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int y = 0; y < 300; y += 10)
    painter.fillRect(0, y, 400, 10, QColor::fromHsv((y * 3) % 360, 200, 230));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString run(const QString& text, const QString& properties = {}) {
  return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>").arg(properties, text);
}

// A paragraph of a few formatted runs, as a question's text has.
QString formatted(int i) {
  return QStringLiteral(
             "<w:p><w:pPr><w:spacing w:after=\"120\"/><w:jc w:val=\"both\"/></w:pPr>%1%2%3</w:p>")
      .arg(run(QStringLiteral("Paragraph %1 of the question, ").arg(i)),
           run(QStringLiteral("in bold "),
               QStringLiteral(
                   "<w:rPr><w:b/><w:rFonts w:ascii=\"Tahoma\" w:eastAsia=\"宋体\"/></w:rPr>")),
           run(QStringLiteral("and in red, with more words to read."),
               QStringLiteral("<w:rPr><w:color w:val=\"C00000\"/><w:sz w:val=\"24\"/></w:rPr>")));
}

QString plain(const QString& text) {
  return QStringLiteral("<w:p>%1</w:p>").arg(run(text));
}

QString listItem(int i) {
  return QStringLiteral(
             "<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"0\"/>"
             "<w:numId w:val=\"1\"/></w:numPr></w:pPr>%1</w:p>")
      .arg(run(QStringLiteral("Choice %1").arg(i)));
}

QString pictureParagraph() {
  return QStringLiteral(
      "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"3810000\" cy=\"2857500\"/><wp:docPr "
      "id=\"1\" name=\"Picture 1\"/><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
      "<pic:cNvPr id=\"0\" name=\"image1.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
      "<a:blip r:embed=\"rIdPicture\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData>"
      "</a:graphic></wp:inline></w:drawing></w:r></w:p>");
}

QString table() {
  QString rows;
  for (int r = 0; r < 3; ++r) {
    rows += QStringLiteral("<w:tr>");
    for (int c = 0; c < 3; ++c)
      rows += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc>")
                  .arg(plain(QStringLiteral("cell %1.%2").arg(r).arg(c)));
    rows += QStringLiteral("</w:tr>");
  }
  return QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/></w:tblPr>%1</w:tbl>")
      .arg(rows);
}

QByteArray package(const QString& body) {
  const QString styles =
      QStringLiteral(
          "<w:styles %1><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\"/>"
          "</w:rPr></w:rPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
          "w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style><w:style w:type=\"paragraph\" "
          "w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
          "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style><w:style w:type=\"paragraph\" "
          "w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/><w:basedOn "
          "w:val=\"Normal\"/></w:style><w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name "
          "w:val=\"Table Grid\"/></w:style></w:styles>")
          .arg(QLatin1String(kNamespaces));
  const QString numbering =
      QStringLiteral(
          "<w:numbering %1><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start "
          "w:val=\"1\"/><w:numFmt w:val=\"upperLetter\"/><w:lvlText w:val=\"%2.\"/></w:lvl>"
          "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
          "w:val=\"0\"/></w:num></w:numbering>")
          .arg(QLatin1String(kNamespaces), QStringLiteral("%1"));
  const QString document =
      QStringLiteral("<w:document %1><w:body>%2<w:sectPr/></w:body></w:document>")
          .arg(QLatin1String(kNamespaces), body);
  const QByteArray rels =
      QByteArray(
          "<Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
      "<Relationship Id=\"rIdStyles\" Type=\"" + kRelTypes + "styles\" Target=\"styles.xml\"/>" +
      "<Relationship Id=\"rIdNumbering\" Type=\"" + kRelTypes +
      "numbering\" Target=\"numbering.xml\"/>" + "<Relationship Id=\"rIdPicture\" Type=\"" +
      kRelTypes + "image\" Target=\"media/image1.png\"/>" + "</Relationships>";
  const QByteArray types =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
      "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
      "xml\"/></Types>";
  return platform::document::writeZip({{QStringLiteral("[Content_Types].xml"), types},
                                       {QStringLiteral("word/document.xml"), document.toUtf8()},
                                       {QStringLiteral("word/_rels/document.xml.rels"), rels},
                                       {QStringLiteral("word/styles.xml"), styles.toUtf8()},
                                       {QStringLiteral("word/numbering.xml"), numbering.toUtf8()},
                                       {QStringLiteral("word/media/image1.png"), picture()}});
}

// A page of a question: heading, text, a picture, a table, a list of
// choices, the answer with its explanation and the information lines.
QByteArray typicalQuestion() {
  QString body = QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>%1</w:p>")
                     .arg(run(QStringLiteral("第 12 题")));
  for (int i = 0; i < 12; ++i) body += formatted(i);
  body += pictureParagraph() + table();
  for (int i = 0; i < 5; ++i) body += listItem(i);
  body += plain(QStringLiteral("答案：B"));
  for (int i = 0; i < 8; ++i) body += formatted(100 + i);
  body += plain(QStringLiteral("来源：练习册")) + plain(QStringLiteral("题型：选择")) +
          plain(QStringLiteral("难度：中"));
  return package(body);
}

QByteArray largeDocument(int paragraphs, int answerAt) {
  QString body;
  for (int i = 1; i <= paragraphs; ++i)
    body += i == answerAt ? plain(QStringLiteral("答案：A")) : formatted(i);
  return package(body);
}

double splitTime(const QString& source, int& paragraphs) {
  clsFilePath paths;
  study::QuestionRecord record;
  QString question, answer, failure;
  paragraphs = platform::document::WordDocument::open(source).paragraphCount();
  const double time = benchsupport::medianMs(
      kRuns, [&] { study::splitQuestionDoc(source, question, answer, record, paths, failure); });
  if (!failure.isEmpty()) std::fprintf(stderr, "split failed: %s\n", qPrintable(failure));
  return time;
}

constexpr int kBankQuestions = 300;

// A question bank of kBankQuestions questions in one class; the class id.
qint32 makeBank(ctreebook& bank, const QString& path) {
  if (!bank.createBookMDB(path) || !bank.openDB(path)) return 0;
  bank.setTabProperty(QStringLiteral("tree"), QStringLiteral("bookType"), 8192);
  const qint32 cls = bank.insertPathBT(QStringLiteral("Bank"), 1);
  for (int i = 1; i <= kBankQuestions; ++i) {
    QString body = plain(QStringLiteral("第 %1 题").arg(i));
    for (int p = 0; p < 6; ++p) body += formatted(p);
    body += plain(QStringLiteral("答案：B")) + formatted(99) + plain(QStringLiteral("来源：练习"));
    const QByteArray bytes = package(body);
    bank.insertOrUpdateBin(cls, QStringLiteral("Q%1").arg(i), bytes, qint32(bytes.size()),
                           QStringLiteral("docx"));
  }
  return cls;
}

// The window on the bank, shown, until its first question is painted.
std::unique_ptr<study::Form试题库答题> openWindow(ctreebook& bank, qint32 cls) {
  auto window = std::make_unique<study::Form试题库答题>();
  window->setCbook(bank);
  window->setBookID(cls);
  benchsupport::PaintWatch watch;
  qApp->installEventFilter(&watch);
  window->show();
  untilPainted(watch);
  qApp->removeEventFilter(&watch);
  return window;
}

// "Next Quition" until the question's text is painted.
void nextQuestion(study::Form试题库答题& window) {
  benchsupport::PaintWatch watch;
  window.findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"))
      ->viewport()
      ->installEventFilter(&watch);
  window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  untilPainted(watch);
}

// The test paper window on the bank: 40 questions from "&Create" to the
// paper built, the 40 splits of the same questions alone, and the longest
// gap between handled events during a build.
void benchPaper(ctreebook& bank, qint32 cls) {
  constexpr int kPaperQuestions = 40;
  study::Form出卷 window;
  window.setCbook(bank);
  window.setBookID(cls);
  window.show();
  QApplication::processEvents();
  window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(kPaperQuestions));
  auto* create = window.findChild<QPushButton*>(QStringLiteral("Command1"));
  benchsupport::GapWatch gaps;
  std::vector<double> longest;
  const double build = benchsupport::medianMs(kRuns, [&] {
    gaps.reset();
    create->click();
    longest.push_back(gaps.longestMs());
  });
  const IdArray chosen = window.chosen();
  const double splits = benchsupport::medianMs(kRuns, [&] {
    for (qint32 id : chosen) {
      QByteArray content;
      bank.getNR(id, content);
      const QString path = platform::locations::tempFolder() + QStringLiteral("split.docx");
      platform::locations::writePrivateFile(path, content);
      const auto doc = platform::document::WordDocument::open(path);
      QStringList texts;
      for (int i = 1; i <= doc.paragraphCount(); ++i) texts << doc.paragraphText(i);
      study::splitForPaper(texts);
    }
  });
  std::printf("paper_questions: %zu\n", chosen.size());
  std::printf("paper_create_until_created_ms: %.2f\n", build);
  std::printf("paper_40_splits_alone_ms: %.2f\n", splits);
  std::printf("paper_longest_event_gap_ms: %.2f\n", benchsupport::median(longest));
}

// Notes the first paint of the question window's question text.
class QuestionPaintWatch : public benchsupport::PaintWatch {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = dynamic_cast<QWidget*>(watched);
    if (widget && dynamic_cast<study::Form试题库答题*>(widget->window()) &&
        widget->parentWidget() && widget->parentWidget()->objectName() == QLatin1String("rt1")) {
      painted = true;
    }
    return false;
  }
};

// "Answer Quition" until the question window's question is painted, in ms.
double questionPainted(QAction& command) {
  QuestionPaintWatch watch;
  const double ms = benchsupport::msUntilModalPainted(watch, [&] { command.trigger(); });
  if (ms < 0) benchsupport::fail("the first question was not painted");
  return ms;
}

// The browser on the bank at `path` with class `cls` selected: "Answer
// Quition" until the first question is painted.
void answerCommand(const QString& path, qint32 cls) {
  benchsupport::BrowserStart start({path});
  FormQuillmoor书库浏览器& form = *start.form;
  benchsupport::PaintWatch treePainted;
  form.treePane().tree()->viewport()->installEventFilter(&treePainted);
  untilPainted(treePainted);
  if (!form.navigation().gotoBookID(cls, false, true))
    benchsupport::fail("the bank's class is not in the tree");
  QAction* command = toolkit::actionNamed(form, QStringLiteral("menu_题库答题"));
  if (command == nullptr) benchsupport::fail("no Answer Quition command");
  std::printf("answer_command_first_until_question_painted_ms: %.2f\n", questionPainted(*command));
  std::vector<double> later;
  for (int run = 0; run < kRuns; ++run) later.push_back(questionPainted(*command));
  std::printf("answer_command_until_question_painted_ms: %.2f\n", benchsupport::median(later));
}

void benchWindow(const QString& folder) {
  ctreebook bank;
  const qint32 cls = makeBank(bank, folder + QStringLiteral("/bank.ebl"));
  if (cls == 0) {
    std::fprintf(stderr, "the question bank could not be made\n");
    return;
  }
  openWindow(bank, cls).reset();  // the answer table is made once
  std::printf("bank_questions: %d\n", kBankQuestions);
  std::printf("open_until_first_question_painted_ms: %.2f\n",
              benchsupport::medianMs(kRuns, [&] { openWindow(bank, cls).reset(); }));
  auto window = openWindow(bank, cls);
  std::printf("next_question_until_painted_ms: %.2f\n",
              benchsupport::medianMs(kRuns, [&] { nextQuestion(*window); }));
  {
    platform::dao::Database db = ModTKtest::openAnswerDB(QStringLiteral("bank"));
    platform::dao::Recordset answers = db.openRecordset(QStringLiteral("bank"));
    answers.setIndex(ModTKtest::kAnswerIndex);
    study::QuestionRecord record;
    for (int i = 1; i <= kBankQuestions; ++i) {
      record.qid = i;
      record.qbookid = i + 2;
      record.rightAnswer = QStringLiteral("b");
      record.yourAnswer = i % 3 == 0 ? QStringLiteral("c") : QStringLiteral("b");
      record.rn = i % 3 == 0 ? 0 : 1;
      study::saveAnswerRecord(record, answers, study::dayNumber(QDate::currentDate()));
    }
  }
  auto* today = window->findChild<QPushButton*>(QStringLiteral("Command4"));
  std::printf("todays_list_300_rows_ms: %.2f\n", benchsupport::medianMs(kRuns, [&] {
                today->click();
                QApplication::processEvents();
              }));
  if (!CMediaShow::docIsAvailable()) {
    std::printf("office_view: skipped (LibreOffice is not installed)\n");
  } else {
    window.reset();
    QElapsedTimer first;
    first.start();
    window = openWindow(bank, cls);
    std::printf("office_view_first_showing_ms: %.2f\n", first.nsecsElapsed() / 1e6);
    window.reset();
    QElapsedTimer again;
    again.start();
    window = openWindow(bank, cls);
    std::printf("office_view_same_question_again_ms: %.2f\n", again.nsecsElapsed() / 1e6);
  }
  window.reset();
  benchPaper(bank, cls);
  bank.closeDB();
  answerCommand(folder + QStringLiteral("/bank.ebl"), cls);
  platform::locations::setAppPath(folder + QLatin1Char('/'));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ModPublic::initPublicVars();
  QTemporaryDir work;
  platform::locations::setAppPath(work.path() + QLatin1Char('/'));
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(work.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  };

  int paragraphs = 0;
  const double typical =
      splitTime(write(QStringLiteral("typical.doc"), typicalQuestion()), paragraphs);
  std::printf("typical_question_paragraphs: %d\n", paragraphs);
  std::printf("split_typical_ms: %.2f\n", typical);
  const double large =
      splitTime(write(QStringLiteral("large.doc"), largeDocument(2000, 1500)), paragraphs);
  std::printf("large_document_paragraphs: %d\n", paragraphs);
  std::printf("split_2000_paragraphs_ms: %.2f\n", large);

  const auto source = platform::document::WordDocument::open(
      write(QStringLiteral("source.docx"), largeDocument(1000, 0)));
  const QString target = work.filePath(QStringLiteral("copied.docx"));
  const double copy = benchsupport::medianMs(kRuns, [&] {
    platform::document::WordDocument doc;
    for (int i = 1; i <= source.paragraphCount(); ++i) doc.copyParagraph(source, i);
    doc.saveAs(target);
  });
  std::printf("copy_1000_paragraphs_and_save_ms: %.2f\n", copy);
  benchWindow(work.path());
  platform::locations::removeTempFolder();
  return 0;
}
