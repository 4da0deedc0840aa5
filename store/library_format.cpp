// The library file: creating a new one with its tables, fields, indexes and
// table properties, completing older files, and the table properties.

#include <QDate>
#include <QFile>

#include "foundation/cls_file_path.h"
#include "platform/dao/sql_name.h"
#include "platform/window_services/prompter.h"
#include "store/library_settings.h"
#include "store/open_libraries.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::kPrimaryKey;

using platform::dao::Database;
using platform::dao::DataType;
using platform::dao::Field;
using platform::dao::Index;
using platform::dao::Property;
using platform::dao::TableDef;

namespace {

// Builds the tables of a library file and reads or changes their properties. Each table creator
// fills a TableDef from the small field, index and property helpers and passes it to makeTable,
// which turns an exception into a kept failure and a false result. createBookMDB and
// convertToNewVer work on a Database of their own, opened from a path, while addNoteTextField and
// the table property methods use the library already open in d->m_myDB. Expected refusals, such as
// a closed library or a declined prompt, return false or 0 without noting a failure.
const QString kEmptyText = QStringLiteral("\"\"");
const QString kZero = QStringLiteral("0");

// Library marks and table kinds, one per table.
constexpr qint32 kTreeMark = 2018;
constexpr qint32 kNrMark = 3018;
constexpr qint32 kNoteMark = 4018;
constexpr qint32 kBookmarkMark = 5018;
constexpr qint32 kFileMark = 6018;
constexpr qint32 kNewLibraryCryptMode = 3;

// Defaults are given as expression text, so zero is the string "0". For text fields the default is
// a pair of quote characters, an empty literal rather than an empty QString.
Field longField(const QString& name) {
  return Field{name, DataType::Long, 0, false, false, false, kZero};
}

Field textField(const QString& name, int width) {
  return Field{name, DataType::Text, width, false, true, false, kEmptyText};
}

Field memoField(const QString& name) {
  return Field{name, DataType::Memo, 0, false, true, false, kEmptyText};
}

// Yes/No fields hold 0 or 1, never NULL, so "readed = 0" finds every unread
// book.
Field flagField(const QString& name) {
  return Field{name, DataType::Boolean, 0, false, false, false, kZero};
}

// Has no default at all, which std::nullopt expresses; the binary columns use it.
Field plainField(const QString& name, DataType type) {
  return Field{name, type, 0, false, false, false, std::nullopt};
}

// The index name matters as much as its key: opening a library selects kPrimaryKey by name on the
// tree, content, note and file tables, and fails if that index is missing.
Index primaryKeyOnId() {
  return Index{kPrimaryKey, QStringLiteral("+id"), true, true};
}

// The marks every table carries, in the order they are written.
std::vector<Property> markProperties(qint32 mark) {
  // The password setting is read at each call, so a changed setting reaches tables made afterwards
  // and leaves existing ones alone. The date is today at midnight.
  return {
      {QStringLiteral("QuillmoorLibID"), DataType::Long, mark},
      {QStringLiteral("QuillmoorLibDT"), DataType::Date,
       QDateTime(QDate::currentDate(), QTime(0, 0))},
      {QStringLiteral("VORNuser"), DataType::Text, QStringLiteral("vornUser")},
      {QStringLiteral("VORNpassword"), DataType::Text, store::vornPasswordSetting()},
  };
}

// Kept apart from markProperties because convertToNewVer appends the marks alone, without a table
// type.
std::vector<Property> tableProperties(qint32 mark, qint32 tableType) {
  std::vector<Property> properties = markProperties(mark);
  properties.push_back({QStringLiteral("VORNtableType"), DataType::Long, tableType});
  return properties;
}

// Creates `def`, first deleting a table of the same name with its rows when
// `replace` is set; false on any error, which `failure` keeps.
bool makeTable(Database& db, const TableDef& def, bool replace, platform::FailureRecord& failure) {
  try {
    // The existence check lets the same call serve a fresh file, where there is nothing to delete.
    if (replace && db.tableExists(def.name)) db.deleteTable(def.name);
    db.createTable(def);
    return true;
  } catch (...) {
    failure.trap(QStringLiteral("create table ") + def.name);
    return false;
  }
}

// A plain SQLite index on (pid, bt), beside the table's own indexes and not
// one of them: it lets findChild seek a title among a class's children
// instead of reading every child, which makes importing into a large class
// quadratic. Files made without it open and answer the same lookups through
// the (pid, id) index.
bool addTitleLookup(Database& db, const QString& table, platform::FailureRecord& failure) {
  try {
    // Both names go into one arg call, so a percent sign in the quoted index name is not taken for
    // a placeholder. For table "tree" the index is vorn_lookup_tree_pid_bt. IF NOT EXISTS makes a
    // repeated call harmless.
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"pid\", \"bt\")")
                   .arg(platform::dao::quoteId(QStringLiteral("vorn_lookup_%1_pid_bt").arg(table)),
                        platform::dao::quoteId(table)));
    return true;
  } catch (...) {
    failure.trap(QStringLiteral("create the title lookup of ") + table);
    return false;
  }
}

// Removes a file that is to be replaced, with the journal files SQLite may
// have left beside it, so that the new database does not meet them. The
// reason it was not removed, "" when it was.
QString removeLibraryFile(const QString& path) {
  // Tested before anything is deleted: the write-ahead log of an open library can hold committed
  // changes that are not yet in the main file.
  if (store::isLibraryOpen(path)) return path + QStringLiteral(" is open");
  for (const char* suffix : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
  QFile file(path);
  return file.remove() ? QString() : file.errorString();
}

}  // namespace

bool ctreebook::createBookMDB(const QString& dbName, const QString& treetab, const QString& nrtab) {
  const auto call = d->m_failure.call();
  try {
    // Empty names fall back to the table names this store currently uses, which a previous openDB
    // may have set.
    const QString treeName = treetab.isEmpty() ? d->m_myTabName : treetab;
    const QString nrName = nrtab.isEmpty() ? d->m_myNRTabName : nrtab;
    if (d->m_filePath->fileExist(dbName)) {
      const int answer =
          platform::ui::prompter().msgBox(dbName + QStringLiteral(" exist. Overwrite it?"),
                                          platform::ui::vbYesNo | platform::ui::vbQuestion);
      if (answer != platform::ui::vbYes) return false;
      const QString notRemoved = removeLibraryFile(dbName);
      if (!notRemoved.isEmpty()) {
        d->m_failure.note(u"createBookMDB", notRemoved);
        return false;
      }
    }
    // A refusal or error comes back as a Database that is not open, so isOpen is the test here,
    // not an exception.
    Database db = createLibDatabase(dbName);
    if (!db.isOpen()) return false;
    // All three creators run even if an earlier one fails, and their results are combined only
    // after the close. A false result can therefore leave a file holding the tables that did
    // succeed. The root row and the bookmark and file tables are left to the first writable open.
    const bool tree = createTreeTable(db, treeName);
    const bool nr = createNrTable(db, nrName);
    const bool note = createNoteTable(db, d->noteTabName);
    db.close();
    return tree && nr && note;
  } catch (...) {
    d->m_failure.trap(u"createBookMDB");
    return false;
  }
}

// Never overwrites: an existing path gives a closed Database, so createBookMDB has to remove the
// old file first.
Database ctreebook::createLibDatabase(const QString& path) {
  const auto call = d->m_failure.call();
  if (d->m_filePath->fileExist(path)) return Database();
  try {
    // The page size is passed at creation because SQLite cannot change it on a filled database
    // without rebuilding the file.
    return Database::create(path, platform::dao::kLocaleChineseSimplified, store::kLibraryPageSize);
  } catch (...) {
    d->m_failure.trap(u"createLibDatabase");
    return Database();
  }
}

bool ctreebook::createTreeTable(Database& db, const QString& name) {
  TableDef def;
  def.name = name;
  // The title width comes from d->m_btSize, which openTreeTable sets from the library it opens.
  // After opening a library whose titles are 80 wide, a new one gets 80 as well.
  def.fields = {
      longField(QStringLiteral("id")),
      longField(QStringLiteral("pid")),
      textField(QStringLiteral("bt"), d->m_btSize),
      flagField(QStringLiteral("path")),
      longField(QStringLiteral("size")),
      longField(QStringLiteral("attr")),
      Field{QStringLiteral("dt"), DataType::Date, 0, false, false, false, QStringLiteral("Now()")},
      flagField(QStringLiteral("readed")),
  };
  def.indexes = {primaryKeyOnId(),
                 Index{QStringLiteral("pid"), QStringLiteral("+pid;+id"), false, false}};
  def.properties = tableProperties(kTreeMark, 1);
  // The lookup index is tried only once the table exists. If it fails the method answers false
  // although the table stands.
  return makeTable(db, def, true, d->m_failure) && addTitleLookup(db, name, d->m_failure);
}

bool ctreebook::createNrTable(Database& db, const QString& name) {
  TableDef def;
  def.name = name;
  def.fields = {
      longField(QStringLiteral("id")),    flagField(QStringLiteral("zed")),
      longField(QStringLiteral("size")),  plainField(QStringLiteral("nr"), DataType::LongBinary),
      textField(QStringLiteral("gs"), 6), longField(QStringLiteral("crc")),
  };
  def.indexes = {primaryKeyOnId()};
  def.properties = tableProperties(kNrMark, 2);
  // Only the content table records this value, and convertToNewVer does not add it. getTabProperty
  // reads 0 where it is absent, against 3 in a new library.
  def.properties.push_back(
      {QStringLiteral("VORNEncodeType"), DataType::Long, kNewLibraryCryptMode});
  return makeTable(db, def, true, d->m_failure);
}

bool ctreebook::createNoteTable(Database& db, const QString& name) {
  TableDef def;
  def.name = name;
  def.fields = {
      longField(QStringLiteral("id")),
      longField(QStringLiteral("link1")),
      longField(QStringLiteral("link2")),
      longField(QStringLiteral("link3")),
      plainField(QStringLiteral("Note1"), DataType::LongBinary),
      textField(QStringLiteral("gs"), 6),
      memoField(QStringLiteral("Note2")),
      textField(QStringLiteral("pycode"), 10),
  };
  def.indexes = {primaryKeyOnId()};
  def.properties = tableProperties(kNoteMark, 3);
  // Replaces an existing note table with its rows, so callers that must keep notes,
  // convertToNewVer and openFurtherTables, ask tableExists first.
  return makeTable(db, def, true, d->m_failure);
}

bool ctreebook::createBookmarkTable(Database& db, const QString& name) {
  TableDef def;
  def.name = name;
  Field id = longField(QStringLiteral("id"));
  // The other tables leave id a plain number that the writer sets; here the database numbers the
  // rows.
  id.autoIncrement = true;
  def.fields = {
      id,
      textField(QStringLiteral("bookmarkName"), 20),
      longField(QStringLiteral("bookID")),
      longField(QStringLiteral("bookPos")),
  };
  // openFurtherTables selects the bookmarkName index by name, so renaming it here means changing
  // furtherTableIndexes too.
  def.indexes = {primaryKeyOnId(), Index{QStringLiteral("bookmarkName"),
                                         QStringLiteral("+bookmarkName"), false, true}};
  def.properties = tableProperties(kBookmarkMark, 4);
  return makeTable(db, def, true, d->m_failure);
}

// Unlike the other creators this one replaces nothing: on a database that
// already has the table it fails.
bool ctreebook::createFileTable(Database& db, const QString& name) {
  TableDef def;
  def.name = name;
  def.fields = {
      longField(QStringLiteral("id")),       textField(QStringLiteral("bt"), 40),
      memoField(QStringLiteral("fileName")), memoField(QStringLiteral("codedFileName")),
      longField(QStringLiteral("size")),     longField(QStringLiteral("flag")),
      memoField(QStringLiteral("note")),
  };
  def.indexes = {primaryKeyOnId()};
  def.properties = tableProperties(kFileMark, 5);
  return makeTable(db, def, false, d->m_failure);
}

// With `add` false this is a pure query, which is how Initialize calls it on a read-only library.
// A missing note table gives false; one made later by createNoteTable already has pycode at the
// same width of 10.
bool ctreebook::addNoteTextField(const QString& name, bool add) {
  const auto call = d->m_failure.call();
  try {
    const auto def = d->m_myDB.tableDef(d->noteTabName);
    if (!def) return false;
    if (def->field(name)) return true;
    if (!add) return false;
    d->m_myDB.addField(d->noteTabName, textField(name, 10));
    return true;
  } catch (...) {
    d->m_failure.trap(u"addNoteTextField");
    return false;
  }
}

// An error also reads as "missing" and is not recorded. makeTable asks the database again inside
// its own handler.
bool ctreebook::tableExists(Database& db, const QString& name) {
  try {
    return db.tableExists(name);
  } catch (...) {
    return false;
  }
}

bool ctreebook::convertToNewVer(const QString& libname) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_filePath->isTreeBookDB(libname)) return false;
    Database db = Database::open(libname);
    // The note table comes before the marks, so a file that already carries them still gains its
    // notes although the call then ends in false.
    const bool result =
        tableExists(db, d->noteTabName) ? true : createNoteTable(db, d->noteTabName);
    // A file that already carries the mark fails at the first append.
    for (const Property& p : markProperties(kNrMark)) db.createProperty(QStringLiteral("nr"), p);
    for (const Property& p : markProperties(kTreeMark))
      db.createProperty(QStringLiteral("tree"), p);
    db.close();
    return result;
  } catch (...) {
    d->m_failure.trap(u"convertToNewVer");
    return false;
  }
}

bool ctreebook::setTabProperty(const QString& tabname, const QString& pname, qint32 v) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_myDB.isOpen() || !d->m_myDB.tableExists(tabname)) return false;
    // setProperty is used for a property that exists and createProperty for a new one, which is
    // stored as Long.
    if (tabPropertyExists(tabname, pname)) {
      d->m_myDB.setProperty(tabname, pname, v);
    } else {
      d->m_myDB.createProperty(tabname, Property{pname, DataType::Long, v});
    }
    return true;
  } catch (...) {
    d->m_failure.trap(u"setTabProperty");
    return false;
  }
}

// Zero stands for a closed library, a missing or non-numeric property and an error alike, as well
// as for a stored 0. Use tabPropertyExists to tell a stored 0 from an absent property.
qint32 ctreebook::getTabProperty(const QString& tabname, const QString& pname) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_myDB.isOpen()) return 0;
    bool ok = false;
    const qint32 value = d->m_myDB.property(tabname, pname).toInt(&ok);
    return ok ? value : 0;
  } catch (...) {
    d->m_failure.trap(u"getTabProperty");
    return 0;
  }
}

bool ctreebook::tabPropertyExists(const QString& tabname, const QString& pname) {
  const auto call = d->m_failure.call();
  try {
    return d->m_myDB.isOpen() && d->m_myDB.hasProperty(tabname, pname);
  } catch (...) {
    d->m_failure.trap(u"tabPropertyExists");
    return false;
  }
}

bool ctreebook::isVORNFile(const QString& fname) {
  return d->m_filePath->isVORNFile(fname);
}

// Answers the first auto-increment field, "id" for a table made by createBookmarkTable, and an
// empty string if there is none, the table is missing or the lookup throws.
QString store::LibraryFile::GetAutoNumDAO(Database& db, const QString& strTable) {
  QString name;
  try {
    if (const auto def = db.tableDef(strTable)) {
      for (const Field& f : def->fields) {
        if (f.autoIncrement) {
          name = f.name;
          break;
        }
      }
    }
  } catch (...) {
  }
  // Outside the try block, so the caller's handle is reset on success and on error; `db` cannot be
  // used after this call.
  db = Database();
  return name;
}
