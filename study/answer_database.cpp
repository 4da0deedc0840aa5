/*
 * Opens or creates the answer database, writes and reads its rows, and brings answers and scores
 * into the form they are compared or shown in. openAnswerDB probes an existing file read-only
 * before it opens it for use, then has createAnswerTable add the table if it is missing.
 * answerTableDef is the one definition that both the creation and the probe go by.
 * saveAnswerRecord and dayAnswers meet in the `adate` number that dayNumber makes. The opening
 * functions report a failure as text, while the row functions let it be thrown.
 */
#include "study/answer_database.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <utility>

#include "foundation/cls_file_path.h"
#include "foundation/spaces.h"
#include "platform/dao/sql_name.h"
#include "platform/locations.h"
#include "platform/vb_numbers.h"
#include "store/library_settings.h"
#include "study/question_document.h"

namespace ModTKtest {
namespace {

using platform::dao::Database;
using platform::dao::DataType;
using platform::dao::Field;
using platform::dao::Index;
using platform::dao::Property;
using platform::dao::TableDef;

// The mark the answer table carries in its QuillmoorLibID property, and its
// table type.
constexpr qint32 kAnswerTableMark = 9018;
constexpr qint32 kAnswerTableType = 91;

Field longField(const QString& name) {
  return Field{name, DataType::Long, 0, false, false, false, QStringLiteral("0")};
}

Field memoField(const QString& name) {
  return Field{name, DataType::Memo, 0, false, true, false, QStringLiteral("\"\"")};
}

// Also the checklist of requireAnswerFields: a field added or retyped here makes openAnswerDB
// refuse an existing file whose table does not match.
TableDef answerTableDef(const QString& tableName) {
  Field id = longField(QStringLiteral("id"));
  id.autoIncrement = true;
  return TableDef{
      tableName,
      {id, longField(QStringLiteral("qid")), longField(QStringLiteral("qbookid")),
       memoField(QStringLiteral("rightanswer")), memoField(QStringLiteral("youranswer")),
       Field{QStringLiteral("rn"), DataType::Byte, 0, false, false, false, QStringLiteral("0")},
       longField(QStringLiteral("adate"))},
      {Index{kAnswerIndex, QStringLiteral("+qid;+qbookid"), true, true}},
      {Property{QStringLiteral("QuillmoorLibID"), DataType::Long, kAnswerTableMark},
       Property{QStringLiteral("QuillmoorLibDT"), DataType::Date,
                QDateTime(QDate::currentDate(), QTime(0, 0))},
       Property{QStringLiteral("VORNuser"), DataType::Text, QStringLiteral("vornUser")},
       Property{QStringLiteral("VORNpassword"), DataType::Text, store::vornPasswordSetting()},
       Property{QStringLiteral("VORNtableType"), DataType::Long, kAnswerTableType}}};
}

// Throws when the answer table `tableName` of `db` lacks one of the answer
// fields (by name and type) or the index the answers are sought on.
void requireAnswerFields(const Database& db, const QString& tableName) {
  const std::optional<TableDef> def = db.tableDef(tableName);
  // A file without the table passes, since openAnswerDB creates it afterwards.
  if (!def) return;
  for (const Field& wanted : answerTableDef(tableName).fields) {
    const Field* field = def->field(wanted.name);
    // Only name and type are compared; a different size or default is accepted.
    if (field == nullptr || field->type != wanted.type) {
      throw platform::Error(QStringLiteral("The table '%1' of '%2' has no answer field '%3'.")
                                .arg(def->name, db.path(), wanted.name),
                            0, platform::ErrorKind::Format);
    }
  }
  if (def->index(kAnswerIndex) == nullptr) {
    throw platform::Error(QStringLiteral("The table '%1' of '%2' has no index '%3'.")
                              .arg(def->name, db.path(), kAnswerIndex),
                          0, platform::ErrorKind::Format);
  }
}

// Looks at an existing file without writing to it: opening it to write
// would already switch a foreign database to this program's journal.
void checkExistingFile(const QString& path, const QString& tableName) {
  platform::dao::OpenOptions readOnly;
  readOnly.readOnly = true;
  Database probe = Database::open(path, readOnly);
  // An empty locale marks a foreign file; the files openAnswerDB creates are given one.
  if (probe.locale().isEmpty()) {
    throw platform::Error(
        QStringLiteral("'%1' is not an answer database: it was made by another program.").arg(path),
        0, platform::ErrorKind::NotADatabase);
  }
  requireAnswerFields(probe, tableName);
}

// The existing file opened to read and write, or only to read when that is
// all the file allows.
Database openExisting(const QString& path) {
  if (QFileInfo(path).isWritable()) return Database::open(path);
  platform::dao::OpenOptions readOnly;
  readOnly.readOnly = true;
  return Database::open(path, readOnly);
}

// The normalisation table, tested in this order.
const std::array<std::pair<char16_t, const char*>, 18> kNormalised{{
    {u'\uFF0C', ","},
    {u'\u00D7', "x"},
    {u'\u221A', "v"},
    {u'\uFF1D', "="},
    {u'\uFF1B', ","},
    {u'\u00F7', "/"},
    {u'*', "x"},
    {u'\uFF1E', ">"},
    {u'\uFF1C', "<"},
    {u'\uFE65', ">"},
    {u'\uFE64', "<"},
    {u'\uFE62', "+"},
    {u'\uFE63', "-"},
    {u'\uFF0B', "+"},
    {u'\uFF0D', "-"},
    {u'\u2260', "<>"},
    {u'\u2264', "<="},
    {u'\u2265', ">="},
}};

}  // namespace

QString answerDBPath() {
  // Joined without a separator, so appPath() has to end with one.
  return platform::locations::appPath() + kAnswerDbName;
}

Database openAnswerDB(const QString& tableName, QString* failure) {
  try {
    const QString path = answerDBPath();
    Database db;
    if (QFileInfo::exists(path)) {
      checkExistingFile(path, tableName);
      db = openExisting(path);
    } else {
      db = Database::create(path, platform::dao::kLocaleChineseSimplified);
    }
    QString why;
    // An existing table also makes createAnswerTable answer false, which is no failure here, so
    // its existence is asked again. This is also how a database opened read-only gets through when
    // it already has its table.
    if (!createAnswerTable(db, tableName, false, &why) && !answerTableExists(db, tableName)) {
      db.close();
      if (failure) *failure = why;
      return db;
    }
    if (failure) failure->clear();
    return db;
  } catch (const platform::Error& e) {
    if (failure) *failure = e.description();
    return {};
  }
}

// `failure` is written only when the answer is false; on success it keeps what the caller had in
// it.
bool createAnswerTable(Database& db, const QString& tableName, bool replace, QString* failure) {
  try {
    if (answerTableExists(db, tableName)) {
      if (!replace) {
        if (failure) *failure = QStringLiteral("The table '%1' exists.").arg(tableName);
        return false;
      }
      // The stored answers go with the table, so `replace` starts it empty.
      db.deleteTable(tableName);
    }
    db.createTable(answerTableDef(tableName));
    return true;
  } catch (const platform::Error& e) {
    if (failure) *failure = e.description();
    return false;
  }
}

bool answerTableExists(const Database& db, const QString& tableName) {
  try {
    return db.tableExists(tableName);
  } catch (const platform::Error&) {
    return false;
  }
}

// The trimmed text stays in `text`, and the compared form is only returned. With " X ≥ 3*Y ",
// `text` becomes "X ≥ 3*Y" and the result is "x>=3xy".
QString normalizeAnswer(QString& text) {
  text = foundation::trimSpaces(text);
  QString result;
  result.reserve(text.size());
  for (const QChar c : std::as_const(text)) {
    // Each character is looked up once and its replacement is not looked at again, so the order of
    // the rows does not change the result.
    const auto row = std::find_if(kNormalised.begin(), kNormalised.end(),
                                  [c](const auto& entry) { return entry.first == c.unicode(); });
    if (row != kNormalised.end()) {
      result += QLatin1String(row->second);
      continue;
    }
    if (c == u' ' || c == u'\u3000' || (c.unicode() >= 1 && c.unicode() <= 31)) continue;
    result += c;
  }
  // Lower-casing comes last, so a typed "X" equals the "x" that a multiplication sign or an
  // asterisk was turned into.
  return result.toLower();
}

}  // namespace ModTKtest

namespace study {

// 7 March 2024 gives 20240000 + 300 + 7 = 20240307, so the numbers sort as the days do. An invalid
// date gives 0.
qint32 dayNumber(const QDate& day) {
  return day.year() * 10000 + day.month() * 100 + day.day();
}

void saveAnswerRecord(const QuestionRecord& record, platform::dao::Recordset& answers, qint32 day) {
  answers.seek(QStringLiteral("="), record.qid, record.qbookid);
  // The key fields are set only on a new row; a row that was found already holds them.
  if (answers.noMatch()) {
    answers.addNew();
    answers.setField(QStringLiteral("qid"), record.qid);
    answers.setField(QStringLiteral("qbookid"), record.qbookid);
  } else {
    answers.edit();
  }
  try {
    answers.setField(QStringLiteral("adate"), day);
    answers.setField(QStringLiteral("rn"), record.rn);
    answers.setField(QStringLiteral("youranswer"), record.yourAnswer);
    answers.setField(QStringLiteral("rightanswer"), record.rightAnswer);
    answers.update();
  } catch (...) {
    // A row left pending would be written by the next update.
    answers.cancelUpdate();
    throw;
  }
}

// The table name cannot be bound as a parameter, so it is quoted into the statement, while the day
// is bound. A Null `rn` counts as a wrong answer.
std::vector<DayAnswer> dayAnswers(platform::dao::Database& db, const QString& tableName,
                                  qint32 day) {
  const clsFilePath text;
  std::vector<DayAnswer> rows;
  for (const QVariantList& row :
       db.selectRows(QStringLiteral("SELECT qid, rightanswer, youranswer, rn FROM %1"
                                    " WHERE adate = ? ORDER BY qid, qbookid")
                         .arg(platform::dao::quoteId(tableName)),
                     {day})) {
    rows.push_back(DayAnswer{row[0].toInt(), text.convTx(row[1]), text.convTx(row[2]),
                             row[3].isValid() && row[3].toLongLong() != 0});
  }
  return rows;
}

double answerScore(qint32 right, qint32 shown) {
  // `right` is converted before the multiplication, so the product is not formed in 32 bits. 2 of
  // 3 gives about 66.67.
  return shown == 0 ? 0.0 : double(right) * 100.0 / double(shown);
}

// 66.5 gives 66 and 67.5 gives 68.
qint64 shownScore(double score) {
  return qint64(platform::vb::roundHalfEven(score));
}

// Takes the score before shownScore rounds it: 179 of 200 is 89.5, which is written as 90 but gets
// the text for 80 and above.
QString gradeMessage(double score) {
  if (score >= 90) return QStringLiteral("你的成绩优秀，恭喜你，请继续努力。");
  if (score >= 80) return QStringLiteral("你的成绩良好，请继续努力。");
  if (score >= 60) return QStringLiteral("你的成绩一般，请加油啊。");
  return QStringLiteral("你的成绩不好，加油啊。");
}

}  // namespace study
