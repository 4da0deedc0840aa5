// The answer database open: the input is the answer database file, opened
// for a question library's table, and a day's answers read from it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"
#include "study/answer_database.h"

int fuzztargets::answerDatabase(const uint8_t* data, size_t size) {
  fuzzsupport::writeInput(ModTKtest::kAnswerDbName, data, size);
  QString failure;
  platform::dao::Database db = ModTKtest::openAnswerDB(QStringLiteral("questions"), &failure);
  try {
    if (db.isOpen()) (void)study::dayAnswers(db, QStringLiteral("questions"), 20261217);
  } catch (const platform::Error&) {
    // a damaged table is refused with a reason
  }
  return 0;
}
