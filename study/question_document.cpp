#include "study/question_document.h"

#include <QFile>
#include <optional>

#include "foundation/cls_file_path.h"
#include "foundation/spaces.h"
#include "platform/document/word_document.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "store/library.h"

namespace study {
namespace {

using platform::document::WordDocument;

// Adds information paragraph `text` to the information line: a source
// replaces it, a type, level or mode is appended after "，". False for a
// paragraph that is no information.
bool addInformation(QString& line, const QString& text) {
  if (!leadingLabel(text, kSourceLabels).isEmpty()) {
    line = text;
    return true;
  }
  if (leadingLabel(text, kDetailLabels).isEmpty()) return false;
  line += QStringLiteral("，") + text;
  return true;
}

// The right answer from the answer paragraphs' joined texts, which begin
// with `label`: the label dropped, blanks trimmed, lower-cased, the
// paragraphs run together.
QString rightAnswerOf(const QString& answer, const QString& label) {
  return foundation::trimSpaces(answer.mid(label.size()))
      .toLower()
      .remove(QLatin1Char('\r'))
      .remove(QLatin1Char('\n'));
}

// Saves a new document holding the paragraphs `part` of `source` as
// `path`; on failure keeps the reason and answers "".
QString savedPart(const WordDocument& source, const std::vector<int>& part, const QString& path,
                  QString& failure) {
  try {
    WordDocument doc;
    doc.copyParagraphs(source, part);
    doc.saveAs(path);
    return path;
  } catch (const platform::Error& e) {
    failure = e.description();
    return {};
  }
}

}  // namespace

IdArray questionList(store::Library& book, qint32 classId) {
  IdArray ids;
  const qint32 count = book.getAllNRSubID(classId, ids, QString(), store::LockedSubtrees::LeaveOut);
  // The store's array keeps element 0 unused and may hold more than `count`.
  if (count <= 0) return {};
  return IdArray(ids.begin() + 1, ids.begin() + 1 + count);
}

QString writeQuestionBook(store::Library& book, qint32 bookId, clsFilePath& paths) {
  QByteArray content;
  book.getNR(bookId, content);
  const QString name = paths.tmpFileName(QStringLiteral("doc"));
  if (name.isEmpty() || !paths.saveBinFile(name, content)) return {};
  platform::locations::makeOwnerOnly(name);
  return name;
}

QString splitQuestionDoc(const QString& source, QString& questionDocPath, QString& answerDocPath,
                         QuestionRecord& record, clsFilePath& paths, QString& failure,
                         const std::function<bool()>& stop) {
  failure.clear();
  questionDocPath = paths.tmpFileName(QStringLiteral("docx"));
  answerDocPath = paths.tmpFileName(QStringLiteral("docx"));
  // Names come back after a turn of the rotation: an earlier question's
  // documents must not pass for this one's.
  QFile::remove(questionDocPath);
  QFile::remove(answerDocPath);

  std::optional<WordDocument> opened;
  try {
    opened.emplace(WordDocument::open(source, stop));
  } catch (const platform::Error& e) {
    failure = e.description();
  }
  const int n = opened ? opened->paragraphCount() : 0;
  if (n == 0 || questionDocPath.isEmpty() || answerDocPath.isEmpty()) {
    if (failure.isEmpty())
      failure = questionDocPath.isEmpty() || answerDocPath.isEmpty()
                    ? QStringLiteral("No temporary name could be made for the question.")
                    : QStringLiteral("The question document holds no paragraph.");
    questionDocPath.clear();
    answerDocPath.clear();
    record.rightAnswer.clear();
    return {};
  }
  const WordDocument& doc = *opened;

  std::vector<int> questionPart;
  int k = n + 1;
  QString label;
  for (int i = 1; i <= n; ++i) {
    const QString text = doc.paragraphText(i);
    if (i == 1) record.heading = text;
    label = leadingLabel(text, kAnswerLabels);
    if (!label.isEmpty()) {
      k = i;
      break;
    }
    questionPart.push_back(i);
  }
  questionDocPath = savedPart(doc, questionPart, questionDocPath, failure);

  std::vector<int> answerPart;
  QString answer;
  for (int j = k; j <= n; ++j) {
    const QString text = doc.paragraphText(j);
    if (addInformation(record.information, text)) continue;
    answer += text;
    answerPart.push_back(j);
  }
  record.rightAnswer = rightAnswerOf(answer, label);
  record.information.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  answerDocPath = savedPart(doc, answerPart, answerDocPath, failure);
  return questionDocPath;
}

}  // namespace study
