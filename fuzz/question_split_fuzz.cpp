// The question splitter: a question document is split into its question
// and answer documents, with the heading, answer and information read.
#include "foundation/cls_file_path.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "study/question_document.h"

int fuzztargets::questionSplit(const uint8_t* data, size_t size) {
  const QString source = fuzzsupport::writeInput(QStringLiteral("question.docx"), data, size);
  clsFilePath paths;
  study::QuestionRecord record;
  QString questionDoc;
  QString answerDoc;
  QString failure;
  study::splitQuestionDoc(source, questionDoc, answerDoc, record, paths, failure);
  return 0;
}
