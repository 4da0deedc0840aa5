#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

#include "store/id_array.h"

namespace store {
class Library;
}  // namespace store

namespace study {

// Which paragraphs (from 1) of a question document go into the test paper
// and which into the answer paper.
struct PaperParts {
  std::vector<int> question;
  std::vector<int> answer;
};

// The split of a document whose paragraph texts (each as Word gives it,
// ending in its CR) are `paragraphs`: the question part runs up to the first
// paragraph beginning with an answer label of either set
// (study/question_labels.h; leading blanks hide it), the answer part from
// there on without the information paragraphs (their labels looked for after
// blanks are trimmed); paragraphs empty once CR and LF are removed and blanks
// trimmed are in neither, unless they are among `filled` (numbers from 1 of
// paragraphs that hold a picture, a drawing or an equation, or lie in a
// table, whose empty rows a paper keeps).
PaperParts splitForPaper(const QStringList& paragraphs, const std::set<int>& filled = {});

// The question count typed as `text`: its leading number rounded half to
// even; 0 for a text that is no number or a negative number.
qint64 paperQuestionCount(const QString& text);

// Up to `n` different ids drawn at random from `pool`, in drawing order.
// Each question gets at most as many draws as the pool has entries; when
// they all hit ids already drawn, the drawing ends there.
IdArray drawQuestions(const IdArray& pool, qint64 n);

// What a build made.
struct PaperBuild {
  QString paperPath;
  QString answerPath;
  int questions = 0;   // questions put into the papers
  int unreadable = 0;  // questions left out because nothing of them could be read
  bool stopped = false;
};

// Builds the test paper and the answer paper from the books `chosen` of
// `book`, in that order: per question the heading "[Quition i ]" in Tahoma
// 12 bold on each paper, then its part. Each book is written to a file of
// its own in the private temporary folder, removed once read; a book of
// which nothing can be read is left out of both papers and counted.
// `progress` hears the number of each question before it is built, and
// `stop`, asked then, ends the build with what was built so far. Both
// papers are saved under names of their own in the private temporary
// folder. Throws platform::Error when the papers cannot be made or saved,
// and when their questions would hold more than a document built by copying
// may (platform::document::WordDocument::kMaxCopiedMemory), which bounds the
// memory a build takes whatever the number of questions.
PaperBuild buildPapers(store::Library& book, const IdArray& chosen,
                       const std::function<void(int question)>& progress = {},
                       const std::function<bool()>& stop = {});

// The text that reports a build that ended well.
QString paperCreatedText(const PaperBuild& build);

}  // namespace study
