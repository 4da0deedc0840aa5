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

ctreebook::ctreebook() : m_filePath(std::make_unique<clsFilePath>()) {}

ctreebook::~ctreebook() {
  closeDB();
}

bool ctreebook::fileStepDone(bool done) {
  if (!done && !m_filePath->lastError().isEmpty()) m_failure.take(m_filePath->lastError());
  return done;
}

bool ctreebook::openDB(const QString& dbName, const QString& treetabname,
                       const QString& nrtabname) {
  // Media files restored for showing belong to the library being left: they
  // are protected again before it is closed, as closeDB does.
  protectQueuedMedia();
  if (m_open) closeMainTables();
  passwdOKList.emplace();
  m_myDBName = dbName;
  if (!treetabname.isEmpty()) m_myTabName = treetabname;
  if (!nrtabname.isEmpty()) m_myNRTabName = nrtabname;
  return Initialize();
}

bool ctreebook::readOnly() const {
  return m_open && m_myDB.isOpen() && m_myDB.isReadOnly();
}

void ctreebook::setLockWaitLimit(qint32 limitMs) {
  m_lockWaitLimitMs = limitMs;
  if (m_myDB.isOpen()) m_myDB.setLockWaitLimit(limitMs);
}

bool ctreebook::Initialize() {
  const auto call = m_failure.call();
  if (m_open) {
    // closeDB releases the accepted passwords; only openDB makes a new list.
    closeDB();
  }
  m_mediaQueue.clear();
  m_open = false;
  lastID = 0;
  try {
    recogniseLibrary();
    m_myDB = Database::open(m_myDBName,
                            {.readOnlyWhenUnwritable = true, .lockWaitLimitMs = m_lockWaitLimitMs});
    const bool writable = !m_myDB.isReadOnly();
    addNoteTextField(QStringLiteral("pycode"), writable);
    openTreeTable();
    if (writable) addRootRowWhenEmpty();
    openNrTable();
    openFurtherTables(writable);
  } catch (...) {
    m_failure.trap(u"Initialize");
    closeMainTables();
    closeQuietly(m_noteRS);
    closeQuietly(m_bookmarkRS);
    closeQuietly(m_fileRS);
    return false;
  }
  m_openKey = store::noteLibraryOpened(m_myDBName);
  m_open = true;
  return true;
}

// Takes every step of the open that only reads, on a read-only connection,
// before anything is written: a file that is refused keeps its bytes and its
// log, its journal mode is not changed, and nothing is folded into it when
// the connection closes.
void ctreebook::recogniseLibrary() {
  Database probe = Database::open(m_myDBName, platform::dao::OpenOptions{.readOnly = true});
  openIndexed(probe, m_myTabName, kPrimaryKey).close();
  titleWidth(probe, m_myTabName);
  openIndexed(probe, m_myNRTabName, kPrimaryKey).close();
  for (const auto& [name, index] : furtherTableIndexes()) {
    if (probe.tableExists(name)) openIndexed(probe, name, index).close();
  }
  probe.close();
}

void ctreebook::openTreeTable() {
  m_myRS = openIndexed(m_myDB, m_myTabName, kPrimaryKey);
  m_btSize = titleWidth(m_myDB, m_myTabName);
}

// Looked at and written in one write transaction: another program opening
// the new library at the same moment finds the row instead of adding a
// second one.
void ctreebook::addRootRowWhenEmpty() {
  if (m_myRS.recordCount() > 0) return;
  store::Transaction transaction(m_myDB);
  if (m_myRS.recordCount() > 0) return;
  m_myRS.addNew();
  m_myRS.setField(QStringLiteral("id"), 1);
  m_myRS.setField(QStringLiteral("bt"),
                  platform::text::leftWhole(m_filePath->getFileTitleName(m_myDBName), m_btSize));
  m_myRS.setField(QStringLiteral("path"), true);
  store::detail::writeNo(m_myRS, QStringLiteral("readed"));
  m_myRS.setField(QStringLiteral("pid"), 0);
  m_myRS.update();
  transaction.commit();
}

void ctreebook::openNrTable() {
  m_nrRS = openIndexed(m_myDB, m_myNRTabName, kPrimaryKey);
}

// The note, bookmark and file tables are made when missing. A table that
// cannot be made leaves the library usable without it; one that exists but
// cannot be opened fails the open.
std::vector<std::pair<QString, QString>> ctreebook::furtherTableIndexes() const {
  return {{noteTabName, kPrimaryKey},
          {bookmarkTabName, QStringLiteral("bookmarkName")},
          {fileTabName, kPrimaryKey}};
}

void ctreebook::openFurtherTables(bool makeMissing) {
  struct Further {
    bool (ctreebook::*create)(Database&, const QString&);
    Recordset& rs;
    bool& ok;
  };
  const Further tables[] = {
      {&ctreebook::createNoteTable, m_noteRS, noteOK},
      {&ctreebook::createBookmarkTable, m_bookmarkRS, bookmarkOK},
      {&ctreebook::createFileTable, m_fileRS, fileOK},
  };
  const auto indexes = furtherTableIndexes();
  for (size_t i = 0; i < indexes.size(); ++i) {
    const Further& t = tables[i];
    const auto& [name, index] = indexes[i];
    t.ok = false;
    t.rs = Recordset();
    // Another program opening the library may make the table first.
    if (!tableExists(m_myDB, name) &&
        !(makeMissing && (this->*t.create)(m_myDB, name) && tableExists(m_myDB, name)))
      continue;
    t.rs = openIndexed(m_myDB, name, index);
    t.ok = true;
  }
}

void ctreebook::closeMainTables() {
  closeQuietly(m_myRS);
  closeQuietly(m_nrRS);
  closeQuietly(m_myDB);
  if (!m_openKey.isEmpty()) store::noteLibraryClosed(m_openKey);
  m_openKey.clear();
  m_open = false;
}

void ctreebook::closeDB() {
  protectQueuedMedia();
  closeQuietly(m_fileRS);
  closeQuietly(m_bookmarkRS);
  closeQuietly(m_noteRS);
  // Closing the handles of a store that is not open does no harm, and a
  // recordset set from outside may outlive a failed open.
  closeMainTables();
  passwdOKList.reset();
  m_passwdRows = {};
  m_keptChain = {};
}

void ctreebook::setMyRS(const Recordset& rs) {
  if (m_open) closeQuietly(m_myRS);
  m_myRS = rs;
  m_open = true;
}

void ctreebook::setNrRS(const Recordset& rs) {
  if (m_open) closeQuietly(m_nrRS);
  m_nrRS = rs;
  m_open = true;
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
  m_myRS.addNew();
}
void ctreebook::AddNew2() {
  m_nrRS.addNew();
}
void ctreebook::Update() {
  m_myRS.update();
}
void ctreebook::Update2() {
  m_nrRS.update();
}
void ctreebook::Cancel() {
  m_myRS.cancelUpdate();
}
void ctreebook::Cancel2() {
  m_nrRS.cancelUpdate();
}
void ctreebook::Requery() {
  m_myRS.requery();
}
void ctreebook::MoveFirst() {
  m_myRS.moveFirst();
}
void ctreebook::MoveFirst2() {
  m_nrRS.moveFirst();
}
void ctreebook::MoveLast() {
  m_myRS.moveLast();
}
void ctreebook::MoveLast2() {
  m_nrRS.moveLast();
}
void ctreebook::MoveNext() {
  stepForward(m_myRS);
}
void ctreebook::MoveNext2() {
  stepForward(m_nrRS);
}
void ctreebook::MovePrevious() {
  stepBackward(m_myRS);
}
void ctreebook::MovePrevious2() {
  stepBackward(m_nrRS);
}

void ctreebook::Delete() {
  m_myRS.deleteRow();
  stepForward(m_myRS);
}

void ctreebook::Delete2() {
  m_nrRS.deleteRow();
  stepForward(m_nrRS);
}
