#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "platform/dao/database.h"

namespace study {
struct QuestionRecord;
}

// The answer database "qanwser.mdb" in the program folder: one answer table
// per question library, named after the library's file title, one row per
// question answered (qid, qbookid), and the normalisation answers are
// compared in.
namespace ModTKtest {

inline const QString kAnswerDbName = QStringLiteral("qanwser.mdb");
// The answer table's index on (qid, qbookid), which saveAnswerRecord seeks on.
inline const QString kAnswerIndex = QStringLiteral("primaryKey");

// appPath + "qanwser.mdb".
QString answerDBPath();

// Opens the answer database, creating the file when it is missing, and
// makes sure the answer table `tableName` exists; the database stays open.
// An existing file is written only when it is an answer database of this
// program whose table, if it has one, holds the answer fields: a file that
// is no database, one made by another program or one whose table lacks a
// field is left as it is. A file that can only be read opens read-only.
// Answers a closed database on any failure, with the reason in `failure`.
platform::dao::Database openAnswerDB(const QString& tableName, QString* failure = nullptr);

// Creates the answer table `tableName` with its seven fields, the index
// primaryKey and the five table properties. A table of that name (compared
// without case) gives false and stays as it is, unless `replace` deletes it
// first. False on any failure, with the reason in `failure`.
bool createAnswerTable(platform::dao::Database& db, const QString& tableName, bool replace,
                       QString* failure = nullptr);

// True when `db` has a table named `tableName`, compared without case;
// false on any failure.
bool answerTableExists(const platform::dao::Database& db, const QString& tableName);

// The form two answers are compared in: the characters of the table
// (full-width signs and operators) replaced, blanks (U+0020, U+3000) and
// characters 1 to 31 dropped, lower-cased. `text` is trimmed of blanks at
// both ends in place.
QString normalizeAnswer(QString& text);

}  // namespace ModTKtest

namespace study {

// The day as the number YYYYMMDD the answer table keeps.
qint32 dayNumber(const QDate& day);

// Writes the row of `record` (qid, qbookid) into the answer table open as
// `answers` (a table recordset with the index primaryKey): added when
// missing, else overwritten; `adate` becomes `day`. Throws platform::Error
// when the row cannot be written.
void saveAnswerRecord(const QuestionRecord& record, platform::dao::Recordset& answers, qint32 day);

// A row of a day's answers.
struct DayAnswer {
  qint32 qid = 0;
  QString rightAnswer;  // trimmed; "" for Null
  QString yourAnswer;   // trimmed; "" for Null
  bool right = false;
};

// The rows of table `tableName` answered on `day`, ordered by qid and
// qbookid. Throws platform::Error on a failure.
std::vector<DayAnswer> dayAnswers(platform::dao::Database& db, const QString& tableName,
                                  qint32 day);

// A score of `right` answers out of `shown`, unrounded; 0 when none was
// shown. Computed in floating point, so large counts cannot overflow.
double answerScore(qint32 right, qint32 shown);
// The score as it is written: a whole number, halves to the even one.
qint64 shownScore(double score);
// The grade of an unrounded score at the end of a quiz.
QString gradeMessage(double score);

}  // namespace study
