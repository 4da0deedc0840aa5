// Hostile question documents: packages of less than 1 MB each that cost
// much to read when nothing bounds them (a million empty paragraphs, a
// text of 30 million characters, entries that inflate to 30 MB, long
// chains of styles, a styles part of a few MB, styles of thousands of
// namespaces, many lists, links and namespaces, deep nesting, an element of
// many attributes), and plain texts of a few MB (short lines, line ends,
// long lines, tabs, line breaks, answer markers, GB18030) or of 40,000
// lines under 1 MB. Each is read (WordDocument::open) and split
// (study::splitQuestionDoc) in a child process of its own, which gives the
// time of the run, the child's processor time and its largest resident
// size, whether the document is read or refused. Prints per case its size
// and `<case>_open_ms`, `<case>_open_cpu_ms`, `<case>_open_mb`, the same for
// `split` and the outcomes, then the largest figures over all cases.
// Given file names, measures those files instead.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// A case: its name, the extension of its file and its bytes.
struct Case {
  const char* name;
  const char* extension;
  QByteArray bytes;
};

// The packages, each of less than 1 MB.
std::vector<Case> packageCases() {
  std::vector<Case> all;
  const auto add = [&](const char* name, const QByteArray& bytes) {
    all.push_back({name, "docx", bytes});
  };
  for (const auto& [name, count] : {std::pair{"formatted_paragraphs_5000", 5000},
                                    std::pair{"formatted_paragraphs_8000", 8000}}) {
    DocxBuilder b;
    for (int i = 0; i < count; ++i) {
      if (i == count / 2) b.body += answerTail();
      b.body += formatted(i);
    }
    add(name, b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p/>").repeated(1000000) + answerTail();
    add("empty_paragraphs", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p><w:r><w:t>a</w:t></w:r></w:p>").repeated(900000) + answerTail();
    add("paragraphs_with_text", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral(
                 "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\" w:rsidP=\"00A1B2C3\" "
                 "w14:paraId=\"1A2B3C4D\" w14:textId=\"77777777\" "
                 "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"/>")
                 .repeated(170000) +
             answerTail();
    add("attributes_and_namespaces", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>")
                 .arg(QString(30 * 1000 * 1000, QLatin1Char('a'))) +
             answerTail();
    add("long_text", b.bytes());
  }
  {
    DocxBuilder b;
    b.body = QStringLiteral("<w:p><w:r><w:t>Question</w:t></w:r></w:p>") + answerTail();
    for (int i = 0; i < 5; ++i)
      b.parts[QStringLiteral("word/media/big%1.bin").arg(i)] = QByteArray(30 * 1000 * 1000, '\0');
    add("inflating_entries", b.bytes());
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
    add("style_chain", b.bytes());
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
    add("lists", b.bytes());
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
    add("links", b.bytes());
  }
  {
    DocxBuilder b;
    const QString deep = QStringLiteral("<w:customXml>").repeated(250) + QStringLiteral("<w:p/>") +
                         QStringLiteral("</w:customXml>").repeated(250);
    b.body = deep.repeated(4500) + answerTail();
    add("deep_nesting", b.bytes());
  }
  {
    // Styles of many properties each, chained by "based on", every one a
    // default and used by a paragraph: a styles part of a few MB.
    DocxBuilder b;
    constexpr int kStyles = 6000;
    for (int i = 0; i < kStyles; ++i) {
      b.styles += QStringLiteral(
                      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"S%1\">"
                      "<w:name w:val=\"Style %1\"/>")
                      .arg(i);
      if (i > 0)
        b.styles += QStringLiteral("<w:basedOn w:val=\"S%1\"/><w:next w:val=\"S%1\"/>").arg(i - 1);
      b.styles += QStringLiteral(
          "<w:pPr><w:spacing w:before=\"60\" w:after=\"120\"/><w:ind w:left=\"420\"/></w:pPr>"
          "<w:rPr><w:rFonts w:ascii=\"Tahoma\" w:eastAsia=\"SimSun\"/><w:b/><w:sz w:val=\"24\"/>"
          "<w:color w:val=\"C00000\"/></w:rPr></w:style>");
      b.body += QStringLiteral(
                    "<w:p><w:pPr><w:pStyle w:val=\"S%1\"/></w:pPr><w:r><w:t>q</w:t></w:r></w:p>")
                    .arg(i);
      if (i == kStyles / 2) b.body += answerTail();
    }
    add("large_styles", b.bytes());
  }
  {
    // Default styles each holding an element of a namespace of its own: a
    // package of about 110 KB whose styles unpack to 3 MB, and whose copies
    // declare every one of those namespaces.
    DocxBuilder b;
    for (int i = 0; i < 10000; ++i) {
      b.styles += QStringLiteral(
                      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"S%1\">"
                      "<w:name w:val=\"Style %1\"/><n%1:x xmlns:n%1=\"urn:n%1\" n%1:a=\"1\"/>"
                      "<w:rPr><w:b/></w:rPr></w:style>")
                      .arg(i);
    }
    b.body = QStringLiteral("<w:p><w:r><w:t>Q</w:t></w:r></w:p>") + answerTail();
    add("styles_of_many_namespaces", b.bytes());
  }
  {
    // One style of many attributes.
    DocxBuilder b;
    QString attributes;
    for (int i = 0; i < 60000; ++i) attributes += QStringLiteral(" a%1=\"1\"").arg(i);
    b.styles = QStringLiteral("<w:style w:styleId=\"S\"%1/>").arg(attributes);
    b.body =
        QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"S\"/></w:pPr><w:r><w:t>Q</w:t></w:r></w:p>") +
        answerTail();
    add("style_attributes", b.bytes());
  }
  {
    // Elements nested 200 deep, each declaring 250 namespaces, around
    // paragraphs whose prefix is declared outermost.
    DocxBuilder b;
    QString opening;
    for (int depth = 0; depth < 200; ++depth) {
      opening += QStringLiteral("<w:customXml");
      for (int k = 0; k < 250; ++k)
        opening += QStringLiteral(" xmlns:n%1_%2=\"urn:n%2\"").arg(depth).arg(k);
      opening += QLatin1Char('>');
    }
    b.body = opening + QStringLiteral("<w:p><w:r><w:t>x</w:t></w:r></w:p>").repeated(20000) +
             QStringLiteral("</w:customXml>").repeated(200) + answerTail();
    add("namespaces_in_force", b.bytes());
  }
  return all;
}

// Plain texts, which are read one paragraph a line.
std::vector<Case> textCases() {
  std::vector<Case> all;
  constexpr qsizetype kSize = 3700 * 1000;
  const auto filled = [](const QByteArray& unit, qsizetype size) {
    return unit.repeated(size / unit.size());
  };
  all.push_back({"text_short_lines", "doc", filled("a\r\n", kSize)});
  all.push_back({"text_short_lines_1mb", "doc", filled("a\r\n", 1000 * 1000)});
  all.push_back({"text_line_ends", "doc", filled("\n", kSize)});
  all.push_back({"text_long_lines", "doc", filled(QByteArray(65535, 'a') + "\r\n", kSize)});
  all.push_back({"text_one_line", "doc", filled("a", kSize)});
  all.push_back({"text_tabs", "doc", filled("\t", kSize)});
  all.push_back(
      {"text_markers", "doc", filled(QStringLiteral("答案：A\r\n难度：1\r\n").toUtf8(), kSize)});
  all.push_back({"text_gb18030", "doc",
                 filled("\xB4\xF0\xB0\xB8\xA3\xBA"
                        "A\r\n",
                        kSize)});
  // Line breaks within a line, each an element of its own, alone and
  // between words.
  all.push_back({"text_line_breaks", "doc", filled("\v", kSize)});
  all.push_back({"text_line_breaks_1mb", "doc", filled("\v", 1000 * 1000)});
  all.push_back({"text_words_and_breaks", "doc", filled("a\v", 1000 * 1000)});
  // A text of 40,000 lines just under 1 MB, its answer in the middle.
  const QByteArray shortLine = QByteArray(22, 'q') + "\r\n";
  all.push_back({"text_40000_lines", "doc",
                 shortLine.repeated(20000) + QStringLiteral("答案：A\r\n").toUtf8() +
                     shortLine.repeated(19999)});
  // The most lines of 100 characters that are read, an answer among them.
  const QByteArray line = QByteArray(98, 'a') + "\r\n";
  all.push_back(
      {"text_lines_read", "doc",
       line.repeated(15000) + QStringLiteral("答案：A\r\n").toUtf8() + line.repeated(15000)});
  return all;
}

std::vector<Case> cases() {
  std::vector<Case> all = packageCases();
  for (Case& c : textCases()) all.push_back(std::move(c));
  return all;
}

struct Measure {
  double ms = 0;
  long cpuMs = 0;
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
  m.cpuMs = run.processorMilliseconds;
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
  for (const auto& [name, extension, bytes] : cases()) {
    const QByteArray file = QByteArray(name) + '.' + extension;
    QFile out(folder.filePath(QString::fromLatin1(file)));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
    written +=
        QByteArray::number(static_cast<double>(bytes.size()) / 1024.0, 'f', 1) + ' ' + file + '\n';
  }
  return written;
}

// The longest time and the largest size over the files measured.
struct Extremes {
  double longest = 0;
  long longestCpu = 0;
  double largest = 0;
};

// Reads and splits `file`, each in a child of its own, and prints the
// figures under `label`.
void measureFile(const QString& file, const QByteArray& label, Extremes& extremes) {
  for (const char* step : {"open", "split"}) {
    const bool open = step[0] == 'o';
    const Measure m = measured([&] { return open ? opened(file) : split(file); });
    std::printf("%s_%s_ms: %.1f\n%s_%s_cpu_ms: %ld\n%s_%s_mb: %.1f\n", label.constData(), step,
                m.ms, label.constData(), step, m.cpuMs, label.constData(), step, m.mb);
    std::printf("%s_%s_outcome: %s\n", label.constData(), step, m.outcome.left(160).constData());
    extremes.longest = std::max(extremes.longest, m.ms);
    extremes.longestCpu = std::max(extremes.longestCpu, m.cpuMs);
    extremes.largest = std::max(extremes.largest, m.mb);
  }
  std::fflush(stdout);
}

}  // namespace

// With file names, measures those files (their names as labels); else the
// cases made here.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir work;
  platform::locations::setAppPath(work.path() + QLatin1Char('/'));
  Extremes extremes;
  const QStringList files = app.arguments().mid(1);
  for (const QString& file : files)
    measureFile(file, QFileInfo(file).fileName().toUtf8(), extremes);
  if (files.isEmpty()) {
    const QByteArray written =
        testsupport::runInChild([&] { return writeCases(QDir(work.path())); }, 600).output;
    if (written.isEmpty()) {
      std::fprintf(stderr, "the cases could not be written\n");
      return 1;
    }
    for (const QByteArray& line : written.split('\n')) {
      if (line.isEmpty()) continue;
      const QByteArray file = line.mid(line.indexOf(' ') + 1);
      const QByteArray name = file.left(file.lastIndexOf('.'));
      std::printf("%s_package_kb: %s\n", name.constData(),
                  line.left(line.indexOf(' ')).constData());
      measureFile(QDir(work.path()).filePath(QString::fromLatin1(file)), name, extremes);
    }
  }
  std::printf("longest_ms: %.1f\nlongest_cpu_ms: %ld\nlargest_mb: %.1f\n", extremes.longest,
              extremes.longestCpu, extremes.largest);
  platform::locations::setAppPath(QString());
  return 0;
}
