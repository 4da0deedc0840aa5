#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/registry/desktop_integration.h"

namespace manager {

// Ties the programs into the desktop: the ".ebl" file association, the shell
// extension library `vornext` and the programs' path values the extension
// starts them from, in the registry and as freedesktop files. The functions
// trap their own errors and report them by their results; the description of
// the last failure is kept for the caller (lastFailure).
namespace Modfilerelate {

// The predefined root keys, with their Windows handle values. Only the
// classes root, the current user and the local machine have a hive: the
// others read as empty and refuse writes.
enum class RegRoot : std::uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
  PerformanceData = 0x80000004u,
  CurrentConfig = 0x80000005u,
  DynData = 0x80000006u,
};

// A key opened for writing.
struct RegKey {
  RegRoot root;
  QString subKey;
};

// Windows status codes of the registry functions.
inline constexpr std::int32_t kStatusDone = 0;
inline constexpr std::int32_t kStatusNotFound = 2;
inline constexpr std::int32_t kStatusAccessDenied = 5;
inline constexpr std::int32_t kStatusInvalidHandle = 6;
inline constexpr std::int32_t kStatusInvalidData = 13;

// What the extension library looks up, and how long a registration entry may run.
inline constexpr char kExtensionProgId[] = "vornExtMenu.vornExt";
inline constexpr char kExtensionLibrary[] = "libvornext.so";
inline constexpr int kRegistrationWaitMs = 10000;

// The folder of the programs and of the extension library: the running
// executable's folder unless set (tests set one; empty restores it).
QString programFolder();
void setProgramFolder(const QString& folder);
// Where the freedesktop files go: the user's data folder unless set.
void setDesktopIntegration(std::optional<platform::registry::DesktopIntegration> desktop);

// "label: description" of the last failure a function of this module trapped.
QString lastFailure();

// The program paths are the user's own: they are written to and removed
// from the user's hive only, and read there before the machine's. A
// registration writes each path that is missing or stale: one that names no
// program, or, for the program running (when the program folder's copy is
// it), one that names another program; it writes a desktop entry only for a
// program that is in the program folder.
bool createFileAssociation(const QString& ext, const QString& progId);
bool registerShellExt(const QString& progId);
bool removeFileAssociation(const QString& ext, const QString& progId);

QString getProgramPath(const QString& progId, const QString& name);
// Whether a stored program path is stale (see createFileAssociation); a
// missing one is not, as after a removal.
bool programPathsNeedRepair(const QString& progId);
// How getRegString gives a double-word value: as nothing, or as its decimal text.
enum class DwordValue { Empty, DecimalText };
QString getRegString(RegRoot root, const QString& subKey, const QString& valueName,
                     DwordValue dword = DwordValue::Empty);
std::int32_t setRegString(RegRoot root, const QString& subKey, const QString& valueName,
                          const QString& data);
std::int32_t setRegDword(RegRoot root, const QString& subKey, const QString& valueName,
                         std::uint32_t value);
bool setKeyString(const RegKey& key, const QString& valueName, const QString& data);
std::int32_t deleteRegValue(RegRoot root, const QString& subKey, const QString& valueName);

void getClsidOfProgId(const QString& progId, QString& clsid);
bool registerDll(const QString& path);
bool unregisterDll(const QString& path);
bool callDllRegistration(const QString& path, bool unregister, int waitMs = kRegistrationWaitMs);

// Bytes of `text` in UTF-8 plus the terminating NUL: the data size of a text value.
std::int32_t ansiLenZ(const QString& text);

}  // namespace Modfilerelate

}  // namespace manager
