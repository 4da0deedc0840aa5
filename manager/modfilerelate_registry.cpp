// The registry helpers and the run of the extension library's registration entries.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>
#include <future>
#include <thread>

#include "manager/modfilerelate.h"
#include "manager/modfilerelate_detail.h"
#include "platform/error.h"
#include "platform/registry/registry.h"

namespace manager {

namespace Modfilerelate {

using platform::registry::Registry;
using platform::registry::Root;

namespace {

// Guards the folder override and the failure text. It is not recursive, so a function that locks
// it must not be called with it held.
QMutex& stateMutex() {
  static QMutex mutex;
  return mutex;
}

QString& programFolderOverride() {
  static QString folder;
  return folder;
}

QString& lastFailureText() {
  static QString text;
  return text;
}

// The registry status of the failure being handled.
std::int32_t currentStatus() {
  // A bare throw raises the exception being handled again, so this may be called only from a catch
  // block; elsewhere it ends the process.
  try {
    throw;
  } catch (const platform::Error& e) {
    // Code 0 would read as kStatusDone, so a failure without a code becomes kStatusInvalidData,
    // 13.
    return e.code() != 0 ? e.code() : kStatusInvalidData;
  }
}

}  // namespace

QString programFolder() {
  QMutexLocker locker(&stateMutex());
  return programFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath()
                                           : programFolderOverride();
}

void setProgramFolder(const QString& folder) {
  QMutexLocker locker(&stateMutex());
  programFolderOverride() = folder;
}

QString lastFailure() {
  QMutexLocker locker(&stateMutex());
  return lastFailureText();
}

namespace detail {

void noteFailure(const QString& label) {
  // The text is built before the lock is taken, so the lock covers just the assignment.
  const QString text = platform::formatFailure(label, platform::currentFailureDescription());
  QMutexLocker locker(&stateMutex());
  lastFailureText() = text;
}

void noteFailureText(const QString& text) {
  QMutexLocker locker(&stateMutex());
  lastFailureText() = text;
}

std::optional<Root> hiveRoot(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot:
      return Root::ClassesRoot;
    case RegRoot::CurrentUser:
      return Root::CurrentUser;
    case RegRoot::LocalMachine:
      return Root::LocalMachine;
    default:
      return std::nullopt;
  }
}

// Only platform::Error is turned into a status; another exception passes through to the caller.
std::int32_t runWrite(const QString& label, const std::function<void()>& write) {
  try {
    write();
    return kStatusDone;
  } catch (const platform::Error&) {
    // Both calls look at the exception being handled and so have to stay inside this block.
    noteFailure(label);
    return currentStatus();
  }
}

QString inProgramFolder(const QString& name) {
  return programFolder() + QLatin1Char('/') + name;
}

}  // namespace detail

using detail::hiveRoot;
using detail::runWrite;

// A root without a hive, a missing value, a double word by default and a failure all come back
// empty; only the failure is noted for lastFailure.
QString getRegString(RegRoot root, const QString& subKey, const QString& valueName,
                     DwordValue dword) {
  const auto hive = hiveRoot(root);
  if (!hive) return {};
  try {
    const auto value = Registry().value(*hive, subKey, valueName);
    if (!value) return {};
    if (value->type == platform::registry::ValueType::Dword)
      return dword == DwordValue::DecimalText ? value->toText() : QString();
    // A stored text ends at its first NUL, as the registry's readers take it.
    return value->text.section(QChar(0), 0, 0);
  } catch (const platform::Error&) {
    detail::noteFailure(QStringLiteral("getRegString"));
    return {};
  }
}

std::int32_t setRegString(RegRoot root, const QString& subKey, const QString& valueName,
                          const QString& data) {
  const auto hive = hiveRoot(root);
  if (!hive) return kStatusInvalidHandle;
  // An empty text is written as one blank.
  const QString text = data.isEmpty() ? QStringLiteral(" ") : data;
  return runWrite(QStringLiteral("setRegString"),
                  [&] { Registry().setString(*hive, subKey, valueName, text); });
}

std::int32_t setRegDword(RegRoot root, const QString& subKey, const QString& valueName,
                         std::uint32_t value) {
  const auto hive = hiveRoot(root);
  if (!hive) return kStatusInvalidHandle;
  return runWrite(QStringLiteral("setRegDword"),
                  [&] { Registry().setDword(*hive, subKey, valueName, value); });
}

// Unlike in setRegString, an empty text is stored as it is, without a blank.
bool setKeyString(const RegKey& key, const QString& valueName, const QString& data) {
  const auto hive = hiveRoot(key.root);
  if (!hive) return false;
  return runWrite(QStringLiteral("setKeyString"),
                  [&] { Registry().setString(*hive, key.subKey, valueName, data); }) == kStatusDone;
}

std::int32_t deleteRegValue(RegRoot root, const QString& subKey, const QString& valueName) {
  const auto hive = hiveRoot(root);
  if (!hive) return kStatusInvalidHandle;
  return runWrite(QStringLiteral("deleteRegValue"),
                  [&] { Registry().deleteValue(*hive, subKey, valueName); });
}

QString getProgramPath(const QString& progId, const QString& name) {
  const QString value = name.isEmpty() ? QStringLiteral("manager") : name;
  const QString key = detail::pathKey(progId);
  // The user's own value wins over a machine-wide one.
  for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
    QString path = getRegString(root, key, value);
    // Quotes are dropped because createFileAssociation puts its own around the path.
    if (!path.isEmpty()) return path.remove(QLatin1Char('"'));
  }
  return {};
}

// "abc" gives 4, "é" gives 3.
std::int32_t ansiLenZ(const QString& text) {
  return static_cast<std::int32_t>(text.toUtf8().size()) + 1;
}

void getClsidOfProgId(const QString& progId, QString& clsid) {
  const QString text =
      getRegString(RegRoot::ClassesRoot, progId + QStringLiteral("\\CLSID"), QString());
  const QUuid id(text.trimmed());
  // Without a valid GUID, clsid keeps what the caller put in, so callers start with an empty
  // string. Otherwise the text is brought to one form, in braces and capitals, for use in key
  // names.
  if (id.isNull()) return;
  clsid = id.toString(QUuid::WithBraces).toUpper();
}

bool registerDll(const QString& path) {
  return callDllRegistration(path, false);
}

bool unregisterDll(const QString& path) {
  return callDllRegistration(path, true);
}

bool callDllRegistration(const QString& path, bool unregister, int waitMs) {
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  const QString label = QStringLiteral("callDllRegistration");
  // dlopen searches the system's library folders for a name without a slash, so the file is
  // checked first.
  if (!QFileInfo(path).isFile()) {
    detail::noteFailureText(platform::formatFailure(label, path + QStringLiteral(" is missing")));
    return false;
  }
  // RTLD_NOW resolves undefined symbols here, so a missing function fails the load instead of the
  // running entry.
  void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    detail::noteFailureText(platform::formatFailure(label, QString::fromLocal8Bit(dlerror())));
    return false;
  }
  using Entry = std::int32_t (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(library, entryName));
  if (!entry) {
    detail::noteFailureText(platform::formatFailure(
        label, path + QStringLiteral(" has no ") + QLatin1String(entryName)));
    dlclose(library);
    return false;
  }
  // The entry's status is dropped: true from this function means that the entry was run and ended
  // in time. The lambda holds the pointer by value, so the worker can outlive this call.
  std::packaged_task<void()> task([entry] { entry(); });
  // Taken before the task is moved into the thread. Unlike one from std::async, this future does
  // not block when destroyed, so a timeout can return at once.
  std::future<void> done = task.get_future();
  std::thread worker;
  try {
    worker = std::thread(std::move(task));
  } catch (const std::system_error& e) {
    detail::noteFailureText(platform::formatFailure(label, e));
    // No worker was started, so the library can be unloaded.
    dlclose(library);
    return false;
  }
  if (done.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready) {
    // The entry still runs in the library: it stays loaded for the rest of
    // the process, and the worker goes on alone.
    worker.detach();
    detail::noteFailureText(platform::formatFailure(
        label, QLatin1String(entryName) + QStringLiteral(" did not end in time")));
    return false;
  }
  // Joined before dlclose, so the thread has ended entirely before the library's code goes away.
  worker.join();
  dlclose(library);
  return true;
}

}  // namespace Modfilerelate

}  // namespace manager
