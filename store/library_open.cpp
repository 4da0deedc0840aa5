// Opening and closing a library, and the thin members over its recordsets.

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "store/beep.h"
#include "store/ctreebook.h"
#include "store/open_libraries.h"

using platform::dao::Database;
using platform::dao::Recordset;

namespace {

const QString kPrimaryKey = QStringLiteral("primaryKey");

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

}  // namespace

ctreebook::ctreebook() : m_filePath(std::make_unique<clsFilePath>()) {}

ctreebook::~ctreebook() {
  closeDB();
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

bool ctreebook::Initialize() {
  if (m_open) {
    // closeDB releases the accepted passwords; only openDB makes a new list.
    closeDB();
  }
  m_mediaQueue.clear();
  m_open = false;
  lastID = 0;
  try {
    m_myDB = Database::open(m_myDBName);
    addNoteTextField(QStringLiteral("pycode"), true);
    openTreeTable();
    addRootRowWhenEmpty();
    openNrTable();
    openFurtherTables();
  } catch (...) {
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

void ctreebook::openTreeTable() {
  m_myRS = m_myDB.openRecordset(m_myTabName);
  m_myRS.setIndex(kPrimaryKey);
  const auto def = m_myDB.tableDef(m_myTabName);
  const platform::dao::Field* bt = def ? def->field(QStringLiteral("bt")) : nullptr;
  if (!bt) throw platform::Error(QStringLiteral("Item not found in this collection."));
  m_btSize = bt->size;
}

void ctreebook::addRootRowWhenEmpty() {
  if (m_myRS.recordCount() > 0) return;
  m_myRS.addNew();
  m_myRS.setField(QStringLiteral("id"), 1);
  m_myRS.setField(QStringLiteral("bt"), m_filePath->getFileTitleName(m_myDBName).left(m_btSize));
  m_myRS.setField(QStringLiteral("path"), true);
  m_myRS.setField(QStringLiteral("pid"), 0);
  m_myRS.update();
  lastID = 1;
}

void ctreebook::openNrTable() {
  m_nrRS = m_myDB.openRecordset(m_myNRTabName);
  m_nrRS.setIndex(kPrimaryKey);
  firstNRBookmark = m_nrRS.recordCount() > 0 ? m_nrRS.bookmark() : platform::dao::Bookmark();
}

// The note, bookmark and file tables are made when missing. A table that
// cannot be made leaves the library usable without it; one that exists but
// cannot be opened fails the open.
void ctreebook::openFurtherTables() {
  struct Further {
    const QString& name;
    bool (ctreebook::*create)(Database&, const QString&);
    QString index;
    Recordset& rs;
    bool& ok;
  };
  const Further tables[] = {
      {noteTabName, &ctreebook::createNoteTable, kPrimaryKey, m_noteRS, noteOK},
      {bookmarkTabName, &ctreebook::createBookmarkTable, QStringLiteral("bookmarkName"),
       m_bookmarkRS, bookmarkOK},
      {fileTabName, &ctreebook::createFileTable, kPrimaryKey, m_fileRS, fileOK},
  };
  for (const Further& t : tables) {
    t.ok = false;
    t.rs = Recordset();
    if (!tableExists(m_myDB, t.name) && !(this->*t.create)(m_myDB, t.name)) continue;
    t.rs = m_myDB.openRecordset(t.name);
    t.rs.setIndex(t.index);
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
