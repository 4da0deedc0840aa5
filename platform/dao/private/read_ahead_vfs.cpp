#include "platform/dao/private/read_ahead_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/regular_file.h"

namespace platform::dao::detail {

namespace {

constexpr char kName[] = "vorn-read-ahead";
// Larger reads cost more copying than the calls they save.
constexpr sqlite3_int64 kWindow = 64 * 1024;

// A database file: this layer's part, then the default layer's file in the
// same block of memory.
struct AheadFile {
  sqlite3_file base;
  sqlite3_file* real = nullptr;
  char* window = nullptr;
  sqlite3_int64 windowStart = 0;
  sqlite3_int64 windowLength = 0;
  // Where the last read ended; a read starting there continues in order.
  sqlite3_int64 lastEnd = -1;
  // The file's name, as SQLite keeps it while the file is open.
  const char* name = nullptr;
  // The log index was given the file's group and permissions.
  bool indexShared = false;
};

constexpr size_t kRealOffset = (sizeof(AheadFile) + 15) & ~size_t(15);

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) {
  return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

AheadFile& ahead(sqlite3_file* file) {
  return *reinterpret_cast<AheadFile*>(file);
}

sqlite3_file* real(sqlite3_file* file) {
  return ahead(file).real;
}

void forget(sqlite3_file* file) {
  ahead(file).windowLength = 0;
  ahead(file).lastEnd = -1;
}

bool inWindow(const AheadFile& f, int amount, sqlite3_int64 offset) {
  return f.windowLength > 0 && offset >= f.windowStart &&
         offset + amount <= f.windowStart + f.windowLength;
}

// Reads the window at `offset`, no further than the end of the file; false
// when it would not hold `amount` bytes or could not be read.
bool fillWindow(AheadFile& f, int amount, sqlite3_int64 offset) {
  sqlite3_int64 size = 0;
  if (f.real->pMethods->xFileSize(f.real, &size) != SQLITE_OK) return false;
  const sqlite3_int64 length = std::min(kWindow, size - offset);
  if (length < amount) return false;
  if (f.window == nullptr) f.window = static_cast<char*>(sqlite3_malloc64(kWindow));
  if (f.window == nullptr) return false;
  f.windowLength = 0;
  if (f.real->pMethods->xRead(f.real, f.window, int(length), offset) != SQLITE_OK) return false;
  f.windowStart = offset;
  f.windowLength = length;
  return true;
}

int aheadRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  AheadFile& f = ahead(file);
  const bool inOrder = offset == f.lastEnd;
  f.lastEnd = offset + amount;
  if (inWindow(f, amount, offset) ||
      (inOrder && amount < kWindow && fillWindow(f, amount, offset))) {
    std::memcpy(buffer, f.window + (offset - f.windowStart), size_t(amount));
    return SQLITE_OK;
  }
  return f.real->pMethods->xRead(f.real, buffer, amount, offset);
}

int aheadClose(sqlite3_file* file) {
  AheadFile& f = ahead(file);
  const int rc = f.real->pMethods->xClose(f.real);
  sqlite3_free(f.window);
  f.~AheadFile();
  return rc;
}

int aheadWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  forget(file);
  return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}

int aheadTruncate(sqlite3_file* file, sqlite3_int64 size) {
  forget(file);
  return real(file)->pMethods->xTruncate(real(file), size);
}

int aheadSync(sqlite3_file* file, int flags) {
  return real(file)->pMethods->xSync(real(file), flags);
}

int aheadFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return real(file)->pMethods->xFileSize(real(file), size);
}

int aheadLock(sqlite3_file* file, int level) {
  forget(file);
  return real(file)->pMethods->xLock(real(file), level);
}

int aheadUnlock(sqlite3_file* file, int level) {
  forget(file);
  return real(file)->pMethods->xUnlock(real(file), level);
}

int aheadCheckReservedLock(sqlite3_file* file, int* reserved) {
  return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

// A file control can tell the layer below anything, such as that the file
// was replaced: what was read ahead is not kept past one.
int aheadFileControl(sqlite3_file* file, int op, void* argument) {
  forget(file);
  return real(file)->pMethods->xFileControl(real(file), op, argument);
}

int aheadSectorSize(sqlite3_file* file) {
  return real(file)->pMethods->xSectorSize(real(file));
}

int aheadDeviceCharacteristics(sqlite3_file* file) {
  return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

// The log and its index that SQLite makes beside a library take the
// library's group and permissions (SQLite gives them the permissions only),
// so that each member of the group the library belongs to can open them.
void shareLikeDatabase(const char* database, const QByteArray& file) {
  platform::shareAccessOf(QByteArray(database), file);
}

int aheadShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** address) {
  const int rc = real(file)->pMethods->xShmMap(real(file), region, size, extend, address);
  AheadFile& f = ahead(file);
  if (!f.indexShared && f.name != nullptr && (rc == SQLITE_OK || rc == SQLITE_READONLY)) {
    f.indexShared = true;
    shareLikeDatabase(f.name, QByteArray(f.name) + "-shm");
  }
  return rc;
}

// The log's read and write locks begin and end every transaction in WAL
// mode, where the file lock stays taken while the connection is open.
int aheadShmLock(sqlite3_file* file, int offset, int n, int flags) {
  forget(file);
  return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}

void aheadShmBarrier(sqlite3_file* file) {
  forget(file);
  real(file)->pMethods->xShmBarrier(real(file));
}

int aheadShmUnmap(sqlite3_file* file, int deleteFlag) {
  forget(file);
  return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int aheadFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
  return real(file)->pMethods->xFetch(real(file), offset, amount, pages);
}

int aheadUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
  return real(file)->pMethods->xUnfetch(real(file), offset, pages);
}

const sqlite3_io_methods kMethods = {
    3,
    aheadClose,
    aheadRead,
    aheadWrite,
    aheadTruncate,
    aheadSync,
    aheadFileSize,
    aheadLock,
    aheadUnlock,
    aheadCheckReservedLock,
    aheadFileControl,
    aheadSectorSize,
    aheadDeviceCharacteristics,
    aheadShmMap,
    aheadShmLock,
    aheadShmBarrier,
    aheadShmUnmap,
    aheadFetch,
    aheadUnfetch,
};

// Only a main database file is read ahead; the log, journals and temporary
// files are the layer below's own, opened in the whole block.
int aheadOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_vfs* below = realVfs(vfs);
  if ((flags & SQLITE_OPEN_MAIN_DB) == 0) {
    const int rc = below->xOpen(below, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL) != 0 && name != nullptr)
      shareLikeDatabase(sqlite3_filename_database(name), QByteArray(name));
    return rc;
  }
  auto* f = new (file) AheadFile;
  f->name = name;
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
  std::memset(static_cast<void*>(f->real), 0, size_t(below->szOsFile));
  const int rc = below->xOpen(below, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK || f->real->pMethods == nullptr) {
    if (f->real->pMethods != nullptr) f->real->pMethods->xClose(f->real);
    f->~AheadFile();
    file->pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  // Below version 3 the layer below has no log index, which this layer's
  // methods would claim; its file is then used as it is.
  if (f->real->pMethods->iVersion < 3) {
    const int closed = f->real->pMethods->xClose(f->real);
    f->~AheadFile();
    file->pMethods = nullptr;
    if (closed != SQLITE_OK) return closed;
    return below->xOpen(below, name, file, flags, outFlags);
  }
  file->pMethods = &kMethods;
  return SQLITE_OK;
}

int aheadDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDir);
}

int aheadAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, result);
}

int aheadFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}

void* aheadDlOpen(sqlite3_vfs* vfs, const char* name) {
  return realVfs(vfs)->xDlOpen(realVfs(vfs), name);
}

void aheadDlError(sqlite3_vfs* vfs, int size, char* message) {
  realVfs(vfs)->xDlError(realVfs(vfs), size, message);
}

void (*aheadDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return realVfs(vfs)->xDlSym(realVfs(vfs), handle, symbol);
}

void aheadDlClose(sqlite3_vfs* vfs, void* handle) {
  realVfs(vfs)->xDlClose(realVfs(vfs), handle);
}

int aheadRandomness(sqlite3_vfs* vfs, int size, char* out) {
  return realVfs(vfs)->xRandomness(realVfs(vfs), size, out);
}

int aheadSleep(sqlite3_vfs* vfs, int microseconds) {
  return realVfs(vfs)->xSleep(realVfs(vfs), microseconds);
}

int aheadCurrentTime(sqlite3_vfs* vfs, double* now) {
  return realVfs(vfs)->xCurrentTime(realVfs(vfs), now);
}

int aheadGetLastError(sqlite3_vfs* vfs, int size, char* message) {
  return realVfs(vfs)->xGetLastError(realVfs(vfs), size, message);
}

int aheadCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), now);
}

sqlite3_vfs makeVfs(sqlite3_vfs* below) {
  sqlite3_vfs vfs{};
  vfs.iVersion = 2;
  vfs.szOsFile = int(kRealOffset) + below->szOsFile;
  vfs.mxPathname = below->mxPathname;
  vfs.zName = kName;
  vfs.pAppData = below;
  vfs.xOpen = aheadOpen;
  vfs.xDelete = aheadDelete;
  vfs.xAccess = aheadAccess;
  vfs.xFullPathname = aheadFullPathname;
  vfs.xDlOpen = aheadDlOpen;
  vfs.xDlError = aheadDlError;
  vfs.xDlSym = aheadDlSym;
  vfs.xDlClose = aheadDlClose;
  vfs.xRandomness = aheadRandomness;
  vfs.xSleep = aheadSleep;
  vfs.xCurrentTime = aheadCurrentTime;
  vfs.xGetLastError = aheadGetLastError;
  vfs.xCurrentTimeInt64 = aheadCurrentTimeInt64;
  return vfs;
}

}  // namespace

const char* readAheadVfsName() {
  static std::once_flag registered;
  static sqlite3_vfs vfs;
  static const char* name = nullptr;
  std::call_once(registered, [] {
    sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
    // Without a default layer of version 2 there is nothing to build on:
    // connections then open with SQLite's default.
    if (below == nullptr || below->iVersion < 2) return;
    vfs = makeVfs(below);
    if (sqlite3_vfs_register(&vfs, 0) == SQLITE_OK) name = kName;
  });
  return name;
}

}  // namespace platform::dao::detail
