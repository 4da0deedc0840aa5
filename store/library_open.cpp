// Opening and closing a library, and the thin members over its recordsets.

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/text/encoding.h"
#include "store/beep.h"
#include "store/open_libraries.h"
#include "store/private/ctreebook_p.h"
#include "store/private/icon_list_entry.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"

using store::detail::kPrimaryKey;

using platform::dao::Database;
using platform::dao::Recordset;

namespace {

void closeQuietly(Recordset& rs) {
  try {
    rs.close();
  } catch (...) {
  }
  rs = Recordset();
}

void closeQuietly(Database& db) {
  try {
    db.close();
  } catch (...) {
  }
  db = Database();
}

Recordset openIndexed(Database& db, const QString& table, const QString& index) {
  Recordset rs = db.openRecordset(table);
  rs.setIndex(index);
  return rs;
}

// The width of the title field of the tree table; a table without one is
// not a library's.
qint32 titleWidth(const Database& db, const QString& table) {
  const auto def = db.tableDef(table);
  const platform::dao::Field* bt = def ? def->field(QStringLiteral("bt")) : nullptr;
  if (!bt) throw platform::Error(QStringLiteral("Item not found in this collection."));
  return bt->size;
}

}  // namespace

std::unique_ptr<store::Library> store::makeLibrary() {
  return std::make_unique<ctreebook>();
}

ctreebook::ctreebook() : d(std::make_unique<Private>()) {
  d->m_filePath = std::make_unique<clsFilePath>();
}

ctreebook::~ctreebook() {
  closeDB();
}

bool ctreebook::fileStepDone(bool done) {
  if (!done && !d->m_filePath->lastError().isEmpty()) d->m_failure.take(d->m_filePath->lastError());
  return done;
}

bool ctreebook::openDB(const QString& dbName, const QString& treetabname,
                       const QString& nrtabname) {
  // Media files restored for showing belong to the library being left: they
  // are protected again before it is closed, as closeDB does.
  protectQueuedMedia();
  if (d->m_open) closeMainTables();
  d->passwdOKList.emplace();
  d->m_myDBName = dbName;
  if (!treetabname.isEmpty()) d->m_myTabName = treetabname;
  if (!nrtabname.isEmpty()) d->m_myNRTabName = nrtabname;
  return Initialize();
}

bool ctreebook::readOnly() const {
  return d->m_open && d->m_myDB.isOpen() && d->m_myDB.isReadOnly();
}

void ctreebook::setLockWaitLimit(qint32 limitMs) {
  d->m_lockWaitLimitMs = limitMs;
  if (d->m_myDB.isOpen()) d->m_myDB.setLockWaitLimit(limitMs);
}

bool ctreebook::Initialize() {
  const auto call = d->m_failure.call();
  if (d->m_open) {
    // closeDB releases the accepted passwords; only openDB makes a new list.
    closeDB();
  }
  d->m_mediaQueue.clear();
  d->m_open = false;
  d->lastID = 0;
  try {
    recogniseLibrary();
    d->m_myDB = Database::open(
        d->m_myDBName, {.readOnlyWhenUnwritable = true, .lockWaitLimitMs = d->m_lockWaitLimitMs});
    const bool writable = !d->m_myDB.isReadOnly();
    addNoteTextField(QStringLiteral("pycode"), writable);
    openTreeTable();
    if (writable) addRootRowWhenEmpty();
    openNrTable();
    openFurtherTables(writable);
  } catch (...) {
    d->m_failure.trap(u"Initialize");
    closeMainTables();
    closeQuietly(d->m_noteRS);
    closeQuietly(d->m_bookmarkRS);
    closeQuietly(d->m_fileRS);
    return false;
  }
  d->m_openKey = store::noteLibraryOpened(d->m_myDBName);
  d->m_open = true;
  return true;
}

// Takes every step of the open that only reads, on a read-only connection,
// before anything is written: a file that is refused keeps its bytes and its
// log, its journal mode is not changed, and nothing is folded into it when
// the connection closes.
void ctreebook::recogniseLibrary() {
  Database probe = Database::open(d->m_myDBName, platform::dao::OpenOptions{.readOnly = true});
  openIndexed(probe, d->m_myTabName, kPrimaryKey).close();
  titleWidth(probe, d->m_myTabName);
  openIndexed(probe, d->m_myNRTabName, kPrimaryKey).close();
  for (const auto& [name, index] : furtherTableIndexes()) {
    if (probe.tableExists(name)) openIndexed(probe, name, index).close();
  }
  probe.close();
}

void ctreebook::openTreeTable() {
  d->m_myRS = openIndexed(d->m_myDB, d->m_myTabName, kPrimaryKey);
  d->m_btSize = titleWidth(d->m_myDB, d->m_myTabName);
}

// Looked at and written in one write transaction: another program opening
// the new library at the same moment finds the row instead of adding a
// second one.
void ctreebook::addRootRowWhenEmpty() {
  if (d->m_myRS.recordCount() > 0) return;
  store::Transaction transaction(d->m_myDB);
  if (d->m_myRS.recordCount() > 0) return;
  d->m_myRS.addNew();
  d->m_myRS.setField(QStringLiteral("id"), 1);
  d->m_myRS.setField(
      QStringLiteral("bt"),
      platform::text::leftWhole(d->m_filePath->getFileTitleName(d->m_myDBName), d->m_btSize));
  d->m_myRS.setField(QStringLiteral("path"), true);
  store::detail::writeNo(d->m_myRS, QStringLiteral("readed"));
  d->m_myRS.setField(QStringLiteral("pid"), 0);
  d->m_myRS.update();
  transaction.commit();
}

void ctreebook::openNrTable() {
  d->m_nrRS = openIndexed(d->m_myDB, d->m_myNRTabName, kPrimaryKey);
}

// The note, bookmark and file tables are made when missing. A table that
// cannot be made leaves the library usable without it; one that exists but
// cannot be opened fails the open.
std::vector<std::pair<QString, QString>> ctreebook::furtherTableIndexes() const {
  return {{d->noteTabName, kPrimaryKey},
          {d->bookmarkTabName, QStringLiteral("bookmarkName")},
          {d->fileTabName, kPrimaryKey}};
}

void ctreebook::openFurtherTables(bool makeMissing) {
  struct Further {
    bool (ctreebook::*create)(Database&, const QString&);
    Recordset& rs;
    bool& ok;
  };
  const Further tables[] = {
      {&ctreebook::createNoteTable, d->m_noteRS, d->noteOK},
      {&ctreebook::createBookmarkTable, d->m_bookmarkRS, d->bookmarkOK},
      {&ctreebook::createFileTable, d->m_fileRS, d->fileOK},
  };
  const auto indexes = furtherTableIndexes();
  for (size_t i = 0; i < indexes.size(); ++i) {
    const Further& t = tables[i];
    const auto& [name, index] = indexes[i];
    t.ok = false;
    t.rs = Recordset();
    // Another program opening the library may make the table first.
    if (!tableExists(d->m_myDB, name) &&
        !(makeMissing && (this->*t.create)(d->m_myDB, name) && tableExists(d->m_myDB, name)))
      continue;
    t.rs = openIndexed(d->m_myDB, name, index);
    t.ok = true;
  }
}

void ctreebook::closeMainTables() {
  closeQuietly(d->m_myRS);
  closeQuietly(d->m_nrRS);
  closeQuietly(d->m_myDB);
  if (!d->m_openKey.isEmpty()) store::noteLibraryClosed(d->m_openKey);
  d->m_openKey.clear();
  d->m_open = false;
}

void ctreebook::closeDB() {
  protectQueuedMedia();
  closeQuietly(d->m_fileRS);
  closeQuietly(d->m_bookmarkRS);
  closeQuietly(d->m_noteRS);
  // Closing the handles of a store that is not open does no harm, and a
  // recordset set from outside may outlive a failed open.
  closeMainTables();
  d->passwdOKList.reset();
  d->m_passwdRows = {};
  d->m_keptChain = {};
}

void ctreebook::setMyRS(const Recordset& rs) {
  if (d->m_open) closeQuietly(d->m_myRS);
  d->m_myRS = rs;
  d->m_open = true;
}

void ctreebook::setNrRS(const Recordset& rs) {
  if (d->m_open) closeQuietly(d->m_nrRS);
  d->m_nrRS = rs;
  d->m_open = true;
}

// ---------------------------------------------------------------------------
// Recordset steps: errors go to the caller.

namespace {

// Steps on unless already past the end; a step that runs off the end of a
// recordset with rows beeps and comes back to the last (first) row.
void stepForward(Recordset& rs) {
  if (!rs.eof()) rs.moveNext();
  if (rs.eof() && rs.recordCount() > 0) {
    store::beep();
    rs.moveLast();
  }
}

void stepBackward(Recordset& rs) {
  if (!rs.bof()) rs.movePrevious();
  if (rs.bof() && rs.recordCount() > 0) {
    store::beep();
    rs.moveFirst();
  }
}

}  // namespace

void ctreebook::AddNew() {
  d->m_myRS.addNew();
}
void ctreebook::AddNew2() {
  d->m_nrRS.addNew();
}
void ctreebook::Update() {
  d->m_myRS.update();
}
void ctreebook::Update2() {
  d->m_nrRS.update();
}
void ctreebook::Cancel() {
  d->m_myRS.cancelUpdate();
}
void ctreebook::Cancel2() {
  d->m_nrRS.cancelUpdate();
}
void ctreebook::Requery() {
  d->m_myRS.requery();
}
void ctreebook::MoveFirst() {
  d->m_myRS.moveFirst();
}
void ctreebook::MoveFirst2() {
  d->m_nrRS.moveFirst();
}
void ctreebook::MoveLast() {
  d->m_myRS.moveLast();
}
void ctreebook::MoveLast2() {
  d->m_nrRS.moveLast();
}
void ctreebook::MoveNext() {
  stepForward(d->m_myRS);
}
void ctreebook::MoveNext2() {
  stepForward(d->m_nrRS);
}
void ctreebook::MovePrevious() {
  stepBackward(d->m_myRS);
}
void ctreebook::MovePrevious2() {
  stepBackward(d->m_nrRS);
}

void ctreebook::Delete() {
  d->m_myRS.deleteRow();
  stepForward(d->m_myRS);
}

void ctreebook::Delete2() {
  d->m_nrRS.deleteRow();
  stepForward(d->m_nrRS);
}
