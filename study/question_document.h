#pragma once

#include <QString>
#include <functional>

#include "store/id_array.h"
#include "study/question_labels.h"

namespace store {
class Library;
}  // namespace store

class clsFilePath;

namespace study {

// The question being answered: what the split fills and the answer given.
struct QuestionRecord {
  qint32 qid = 0;      // position in the question list, from 1
  qint32 qbookid = 0;  // the question's book id
  QString heading;     // text of the document's first paragraph
  QString rightAnswer;
  QString yourAnswer;
  quint8 rn = 0;  // 1 when the answer was right
  QString questionDocPath;
  QString answerDocPath;
  QString information;  // source, type and difficulty
};

// The questions of class `classId`: the ids of the books under it at any
// depth, every format, the class's own first; the question at position i
// (from 1, its qid) is element i - 1. What lies under a locked class is left out, and
// book.lockedLeftOut() then says how many, for the caller to show.
IdArray questionList(store::Library& book, qint32 classId);

// Writes the decoded content of book `bookId` unchanged (owner-only) to the
// next rotating temporary name of `paths` with the format "doc", whatever
// the book's format, and answers that name; "" when nothing was written.
QString writeQuestionBook(store::Library& book, qint32 bookId, clsFilePath& paths);

// Splits the question document at `source` into a question document
// (paragraphs 1 to k - 1, k being the first paragraph beginning with an
// answer label of either set) and an answer document (paragraph k and the
// later ones that are not information paragraphs), each saved under a fresh temporary name
// of `paths` with the extension "docx", the question's first. Sets the
// record's heading (when the source has a paragraph), right answer and
// information line (which the caller empties first). Answers the question
// document's name, as `questionDocPath` does.
//
// A split never names a document it did not write: both names are removed
// before the split, a document that could not be saved gives "" in place of
// its name, and a source of which no paragraph could be read (no converter,
// a damaged file) gives "" for both, an empty right answer and the heading
// and information line as they were. `failure`
// then holds the reason ("" when all went well). `stop` is asked while a
// conversion runs.
QString splitQuestionDoc(const QString& source, QString& questionDocPath, QString& answerDocPath,
                         QuestionRecord& record, clsFilePath& paths, QString& failure,
                         const std::function<bool()>& stop = {});

}  // namespace study
