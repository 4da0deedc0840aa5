// Hostile question documents: packages of less than 1 MB each that cost
// much to read when nothing bounds them (a million empty paragraphs, a
// text of 30 million characters, entries that inflate to 30 MB, long
// chains of styles, many lists, links and namespaces, deep nesting). Each
// is read (WordDocument::open) and split (study::splitQuestionDoc) in a
// child process of its own, which gives the time of the run and the
// child's largest resident size, whether the document is read or refused.
// Prints per case its package size and `<case>_open_ms`, `<case>_open_mb`,
// `<case>_split_ms`, `<case>_split_mb` and the outcome, then the largest
// time and size over all cases.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/document/word_document.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "study/question_document.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/child_run.h"

namespace {

using platform::document::WordDocument;

using documenttest::DocxBuilder;

QString answerTail() {
  return QStringLiteral("<w:p><w:r><w:t>答案：A</w:t></w:r></w:p>");
}

// A paragraph of three formatted runs, as a question's text has.
QString formatted(int i) {
  return QStringLiteral(
             "<w:p><w:pPr><w:spacing w:after=\"120\"/><w:jc w:val=\"both\"/></w:pPr><w:r><w:t "
             "xml:space=\"preserve\">Paragraph %1 of the question, </w:t></w:r><w:r><w:rPr><w:b/>"
             "<w:rFonts w:ascii=\"Tahoma\"/></w:rPr><w:t xml:space=\"preserve\">in bold </w:t>"
             "</w:r><w:r><w:rPr><w:color w:val=\"C00000\"/><w:sz w:val=\"24\"/></w:rPr><w:t>and "
             "in red, with more words to read.</w:t></w:r></w:p>")
      .arg(i);
}

// The cases, each a package of less than 1 MB.
std::vector<std::pair<const char*, QByteArray>> cases() {
  std::vector<std::pair<const char*, QByteArray>> all;
  for (const auto& [name, count] : {std::pair{"formatted_paragraphs_5000", 5000},
                                    std::pair{"formatted_paragraphs_8000", 8000}}) {
    DocxBuilder b;
    for (int i = 0; i < count; ++i) {
      if (i == count / 2) b.body += answerTail();
      b.body += formatted(i);
    }
    all.emplace_back(name, b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p/>").repeated(1000000) + answerTail();
    all.emplace_back("empty_paragraphs", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p><w:r><w:t>a</w:t></w:r></w:p>").repeated(900000) + answerTail();
    all.emplace_back("paragraphs_with_text", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral(
                 "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\" w:rsidP=\"00A1B2C3\" "
                 "w14:paraId=\"1A2B3C4D\" w14:textId=\"77777777\" "
                 "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"/>")
                 .repeated(170000) +
             answerTail();
    all.emplace_back("attributes_and_namespaces", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>")
                 .arg(QString(30 * 1000 * 1000, QLatin1Char('a'))) +
             answerTail();
    all.emplace_back("long_text", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p><w:r><w:t>Question</w:t></w:r></w:p>") + answerTail();
    for (int i = 0; i < 5; ++i)
      b.parts[QStringLiteral("word/media/big%1.bin").arg(i)] = QByteArray(30 * 1000 * 1000, '\0');
    all.emplace_back("inflating_entries", b.bytes());
  }
  {
    DocxBuilder b;
    for (int i = 0; i < 20000; ++i) {
      b.styles += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"S%1\">").arg(i);
      if (i > 0) b.styles += QStringLiteral("<w:basedOn w:val=\"S%1\"/>").arg(i - 1);
      b.styles += QStringLiteral("</w:style>");
    }
    b.body = QStringLiteral(
                 "<w:p><w:pPr><w:pStyle w:val=\"S19999\"/></w:pPr><w:r><w:t>Q</w:t></w:r></w:p>") +
             answerTail();
    all.emplace_back("style_chain", b.bytes());
  }
  {
    DocxBuilder b;
    constexpr int kLists = 7000;
    QString items;
    QString lists;
    for (int i = 1; i <= kLists; ++i) {
      b.numbering += QStringLiteral(
                         "<w:abstractNum w:abstractNumId=\"%1\"><w:lvl w:ilvl=\"0\"/>"
                         "</w:abstractNum>")
                         .arg(i);
      lists +=
          QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%1\"/></w:num>").arg(i);
      items += QStringLiteral(
                   "<w:p><w:pPr><w:numPr><w:numId w:val=\"%1\"/></w:numPr></w:pPr><w:r><w:t>i"
                   "</w:t></w:r></w:p>")
                   .arg(i);
    }
    b.numbering += lists;
    b.body = items + answerTail() + items;
    all.emplace_back("lists", b.bytes());
  }
  {
    DocxBuilder b;
    constexpr int kLinks = 12000;
    QString links;
    for (int i = 1; i <= kLinks; ++i) {
      b.rels.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("hyperlink"),
                        QStringLiteral("https://example.org/%1").arg(i), true});
      links += QStringLiteral(
                   "<w:p><w:hyperlink r:id=\"L%1\"><w:r><w:t>l</w:t></w:r></w:hyperlink></w:p>")
                   .arg(i);
    }
    b.body = links + answerTail() + links;
    all.emplace_back("links", b.bytes());
  }
  {
    DocxBuilder b;
    const QString deep = QStringLiteral("<w:customXml>").repeated(250) + QStringLiteral("<w:p/>") +
                         QStringLiteral("</w:customXml>").repeated(250);
    b.body = deep.repeated(4500) + answerTail();
    all.emplace_back("deep_nesting", b.bytes());
  }
  return all;
}

struct Measure {
  double ms = 0;
  double mb = 0;
  QByteArray outcome;
};

Measure measured(const std::function<QByteArray()>& work) {
  QElapsedTimer timer;
  timer.start();
  const testsupport::ChildRun run = testsupport::runInChild(work, 600);
  Measure m;
  m.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  m.mb = static_cast<double>(run.peakKilobytes) / 1024.0;
  if (run.end == testsupport::ChildRun::End::Returned)
    m.outcome = run.output;
  else if (run.end == testsupport::ChildRun::End::TimedOut)
    m.outcome = "timed out";
  else
    m.outcome = "crashed by signal " + QByteArray::number(run.signal);
  return m;
}

QByteArray opened(const QString& file) {
  try {
    const WordDocument doc = WordDocument::open(file);
    return "read, " + QByteArray::number(doc.paragraphCount()) + " paragraphs";
  } catch (const platform::Error& e) {
    return "refused: " + e.description().toUtf8();
  }
}

QByteArray split(const QString& file) {
  clsFilePath paths;
  study::QuestionRecord record;
  QString question;
  QString answer;
  QString failure;
  study::splitQuestionDoc(file, question, answer, record, paths, failure);
  if (!failure.isEmpty()) return "refused: " + failure.toUtf8();
  return "split, right answer \"" + record.rightAnswer.left(20).toUtf8() + "\"";
}

// Writes each case to `folder` and answers their names, one a line, each
// after its package's size in kilobytes. Run in a child process, so that
// the memory that making them took is no part of the measured children.
QByteArray writeCases(const QDir& folder) {
  QByteArray written;
  for (const auto& [name, bytes] : cases()) {
    QFile out(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".docx")));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
    written +=
        QByteArray::number(static_cast<double>(bytes.size()) / 1024.0, 'f', 1) + ' ' + name + '\n';
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir work;
  platform::locations::setAppPath(work.path() + QLatin1Char('/'));
  const QByteArray written =
      testsupport::runInChild([&] { return writeCases(QDir(work.path())); }, 600).output;
  if (written.isEmpty()) {
    std::fprintf(stderr, "the cases could not be written\n");
    return 1;
  }
  double longest = 0;
  double largest = 0;
  for (const QByteArray& line : written.split('\n')) {
    if (line.isEmpty()) continue;
    const QByteArray name = line.mid(line.indexOf(' ') + 1);
    const QString file =
        QDir(work.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".docx"));
    std::printf("%s_package_kb: %s\n", name.constData(), line.left(line.indexOf(' ')).constData());
    for (const char* step : {"open", "split"}) {
      const bool open = step[0] == 'o';
      const Measure m = measured([&] { return open ? opened(file) : split(file); });
      std::printf("%s_%s_ms: %.1f\n%s_%s_mb: %.1f\n", name.constData(), step, m.ms,
                  name.constData(), step, m.mb);
      std::printf("%s_%s_outcome: %s\n", name.constData(), step, m.outcome.left(160).constData());
      longest = std::max(longest, m.ms);
      largest = std::max(largest, m.mb);
    }
    std::fflush(stdout);
  }
  std::printf("longest_ms: %.1f\nlargest_mb: %.1f\n", longest, largest);
  platform::locations::setAppPath(QString());
  return 0;
}
