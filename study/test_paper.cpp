/*
 * Turns books of a library into two Word documents, one with the questions and one with the
 * answers. Ids are drawn from a pool, each book's content passes through a temporary file into a
 * document in memory, its paragraph numbers are sorted into two lists, and those paragraphs are
 * copied under the same heading into each paper. Paragraph numbers count from 1, while the lists
 * that hold the texts count from 0. The drawing and the sorting touch no file and need no library.
 */
#include "study/test_paper.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <limits>
#include <optional>

#include "foundation/mod_public_random.h"
#include "foundation/spaces.h"
#include "platform/document/word_document.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/vb_numbers.h"
#include "store/library.h"
#include "study/question_labels.h"

namespace study {
namespace {

using platform::document::WordDocument;

bool isEmptyParagraph(const QString& text) {
  QString bare = text;
  bare.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  return foundation::trimSpaces(bare).isEmpty();
}

// Expects the blanks to be trimmed already: a label is matched only at the very start of the text,
// so one blank before "Come From: " would hide it.
bool isInformation(const QString& trimmed) {
  return !leadingLabel(trimmed, kSourceLabels).isEmpty() ||
         !leadingLabel(trimmed, kDetailLabels).isEmpty();
}

// A name no other file has in the private temporary folder, with the
// extension `format`; the empty file is made to hold the name.
QString freshName(const QString& stem, const QString& format) {
  // Qt replaces the XXXXXX with characters that make the name unique and creates the file in
  // open(), which is what reserves the name.
  QTemporaryFile file(platform::locations::tempFolder() + stem + QStringLiteral("XXXXXX.") +
                      format);
  // Without this the file would be deleted when `file` goes out of scope, and the name handed back
  // would be free again.
  file.setAutoRemove(false);
  if (!file.open()) {
    throw platform::Error(
        QStringLiteral("No temporary file could be made: %1").arg(file.errorString()));
  }
  return file.fileName();
}

// The document of book `id`, read from a file of its own that is removed
// again; none when nothing of it can be read.
std::optional<WordDocument> openQuestion(store::Library& book, qint32 id) {
  QByteArray content;
  book.getNR(id, content);
  const QString path = freshName(QStringLiteral("question"), QStringLiteral("doc"));
  // A failed write or open counts as an unreadable book, so one bad document costs one question
  // and not the whole build. The name is made outside the try, so a temporary folder that takes no
  // file does end the build.
  try {
    platform::locations::writePrivateFile(path, content);
    WordDocument doc = WordDocument::open(path);
    QFile::remove(path);
    if (doc.paragraphCount() == 0) return std::nullopt;
    return doc;
  } catch (const platform::Error&) {
    QFile::remove(path);
    return std::nullopt;
  }
}

// Keeps the pairing splitForPaper relies on: element i - 1 of `texts` belongs to paragraph i, and
// `filled` holds the same numbers from 1.
PaperParts partsOf(const WordDocument& doc) {
  QStringList texts;
  std::set<int> filled;
  for (int i = 1; i <= doc.paragraphCount(); ++i) {
    texts << doc.paragraphText(i);
    if (doc.paragraphHoldsObject(i) || doc.paragraphInTable(i)) filled.insert(i);
  }
  return splitForPaper(texts, filled);
}

void addPart(WordDocument& paper, int question, const WordDocument& source,
             const std::vector<int>& part) {
  // The heading is written even when `part` is empty, so a question without an answer keeps its
  // number in both papers.
  paper.appendParagraph(QStringLiteral("[Quition %1 ]\r\n").arg(question),
                        {QStringLiteral("Tahoma"), 12, true});
  // The error is replaced by one that names the question by its number in the paper, which can be
  // lower than its position among the chosen ids.
  try {
    paper.copyParagraphs(source, part);
  } catch (const platform::Error&) {
    throw platform::Error(
        QStringLiteral("The test paper can not be made: with question %1 its questions would "
                       "hold more than %2 MB. Choose fewer questions.")
            .arg(question)
            .arg(WordDocument::kMaxCopiedMemory / (1024 * 1024)));
  }
}

QString savedPaper(const WordDocument& paper, const QString& stem) {
  const QString path = freshName(stem, QStringLiteral("docx"));
  paper.saveAs(path);
  platform::locations::makeOwnerOnly(path);
  return path;
}

}  // namespace

// For the paragraphs "Q", an empty one, "Answer: B" and "Come From: X" the question part is {1}
// and the answer part {3}: the second is blank, the third sets k, and the fourth is information.
PaperParts splitForPaper(const QStringList& paragraphs, const std::set<int>& filled) {
  PaperParts parts;
  const int n = static_cast<int>(paragraphs.size());
  const auto blank = [&](int i, const QString& text) {
    return isEmptyParagraph(text) && !filled.count(i);
  };
  // One past the end stands for "no answer label found"; the second loop then does not run and the
  // answer part stays empty.
  int k = n + 1;
  for (int i = 1; i <= n; ++i) {
    const QString& text = paragraphs[i - 1];
    if (blank(i, text)) continue;
    if (!leadingLabel(text, kAnswerLabels).isEmpty()) {
      k = i;
      break;
    }
    parts.question.push_back(i);
  }
  // Starts at k itself, so the paragraph with the answer label is part of the answer.
  for (int j = k; j <= n; ++j) {
    const QString trimmed = foundation::trimSpaces(paragraphs[j - 1]);
    if (blank(j, trimmed) || isInformation(trimmed)) continue;
    parts.answer.push_back(j);
  }
  return parts;
}

// Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
qint64 paperQuestionCount(const QString& text) {
  const double n = platform::vb::roundHalfEven(platform::vb::Val(text));
  // Written as a negation so that a NaN, for which each comparison is false, also gives 0.
  if (!(n > 0)) return 0;
  // Converting a double beyond the range of qint64 is undefined, so the value is capped just below
  // that limit of about 9.22e18.
  return n >= 9e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(n);
}

IdArray drawQuestions(const IdArray& pool, qint64 n) {
  IdArray chosen;
  const auto count = static_cast<std::int32_t>(pool.size());
  for (qint64 i = 0; i < n && count > 0; ++i) {
    bool found = false;
    // The bound on the draws ends the search when the pool has no new id left. With the pool {7,
    // 7, 9} and n = 3, the third round draws three times, hits 7 or 9 each time and gives up with
    // two ids.
    for (std::int32_t draw = 0; draw < count && !found; ++draw) {
      std::int32_t position = 1;
      ModPublic::stepIndex(0, position, 1, count);
      const qint32 id = pool[static_cast<std::size_t>(position - 1)];
      if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
        chosen.push_back(id);
        found = true;
      }
    }
    if (!found) break;
  }
  return chosen;
}

PaperBuild buildPapers(store::Library& book, const IdArray& chosen,
                       const std::function<void(int question)>& progress,
                       const std::function<bool()>& stop) {
  PaperBuild build;
  WordDocument paper;
  WordDocument answers;
  int number = 0;
  for (qint32 id : chosen) {
    // Two counters run here: `number` counts each chosen id for the progress, `build.questions`
    // only the readable ones. If the second of three books is unreadable, the progress hears 1, 2,
    // 3 and the headings read 1, 2.
    ++number;
    if (progress) progress(number);
    if (stop && stop()) {
      build.stopped = true;
      break;
    }
    const std::optional<WordDocument> source = openQuestion(book, id);
    if (!source) {
      ++build.unreadable;
      continue;
    }
    const PaperParts parts = partsOf(*source);
    ++build.questions;
    addPart(paper, build.questions, *source, parts.question);
    addPart(answers, build.questions, *source, parts.answer);
  }
  build.paperPath = savedPaper(paper, QStringLiteral("paper"));
  build.answerPath = savedPaper(answers, QStringLiteral("answers"));
  return build;
}

QString paperCreatedText(const PaperBuild& build) {
  QString text = QStringLiteral("Test paper created OK!");
  if (build.unreadable > 0)
    text += QStringLiteral(" %1 questions could not be read.").arg(build.unreadable);
  return text;
}

}  // namespace study
