/*
 * Writes and removes the extension's entries under the classes root. Small helpers build the key
 * paths from the class, library and interface ids, and both directions use them, so the two agree
 * on where each entry lies. Registration sets the values one by one and ends at the first registry
 * error, while removal walks the list of keys and carries on past errors. Both turn a registry
 * error into a result code through the same wrapper.
 */
#include "shellext/registration.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "platform/error.h"
#include "platform/registry/registry.h"

namespace shellext {
namespace {

using platform::registry::Registry;
using platform::registry::Root;
using platform::registry::Subkeys;

const QString kProgId = QStringLiteral("vornExtMenu.vornExt");
const QString kTypeLibraryVersion = QStringLiteral("1.0");
const QString kHelpText = QStringLiteral("VORN Shell Extension...");
// The class that marshals a dual interface through its type library.
const QString kTypeLibraryMarshaller = QStringLiteral("{00020424-0000-0000-C000-000000000046}");

// QUuid writes its digits in lower case; upper case gives the ids the same form as the
// marshaller's id above.
QString braced(const QUuid& id) {
  return id.toString(QUuid::WithBraces).toUpper();
}

QString classKey() {
  return QStringLiteral("CLSID\\") + braced(CLSID_vornExt);
}
QString typeLibraryKey() {
  return QStringLiteral("TypeLib\\") + braced(LIBID_vornExtMenu);
}
QString interfaceKey() {
  return QStringLiteral("Interface\\") + braced(IID__vornExt);
}

// The keys this registration makes, deepest first, so that removing them in
// this order empties each before its parent.
QStringList ownKeys() {
  // A key added to registerServer must be added here too, ahead of its parent, or unregistering
  // leaves it behind. The key "0" is listed although it gets no value, because it is the parent of
  // "linux".
  const QString version = typeLibraryKey() + QLatin1Char('\\') + kTypeLibraryVersion;
  return {
      classKey() + QStringLiteral("\\InProcServer32"),
      classKey() + QStringLiteral("\\ProgID"),
      classKey() + QStringLiteral("\\TypeLib"),
      classKey() + QStringLiteral("\\VERSION"),
      classKey(),
      kProgId + QStringLiteral("\\CLSID"),
      kProgId,
      version + QStringLiteral("\\0\\linux"),
      version + QStringLiteral("\\0"),
      version + QStringLiteral("\\FLAGS"),
      version + QStringLiteral("\\HELPDIR"),
      version,
      typeLibraryKey(),
      interfaceKey() + QStringLiteral("\\ProxyStubClsid32"),
      interfaceKey() + QStringLiteral("\\TypeLib"),
      interfaceKey(),
  };
}

// Only platform::Error becomes a result code; any other exception passes through to the caller.
HRESULT run(const std::function<void()>& work) {
  try {
    work();
    return S_OK;
  } catch (const platform::Error&) {
    return SELFREG_E_CLASS;
  }
}

}  // namespace

QString ownLibraryPath() {
  // The address of this very function leads dladdr to the loaded file that contains it, whichever
  // program loaded that file. If the lookup fails the path is empty.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ownLibraryPath), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

// The first failing write skips the rest, and entries written before it stay. Running
// unregisterServer afterwards copes with such a partial set, since it passes over missing keys.
HRESULT registerServer(const QString& libraryPath) {
  return run([&] {
    Registry r;
    const auto set = [&](const QString& key, const QString& name, const QString& text) {
      r.setString(Root::ClassesRoot, key, name, text);
    };
    const QString clsid = braced(CLSID_vornExt);
    const QString libid = braced(LIBID_vornExtMenu);
    set(classKey(), {}, kProgId);
    set(classKey() + QStringLiteral("\\ProgID"), {}, kProgId);
    set(classKey() + QStringLiteral("\\TypeLib"), {}, libid);
    set(classKey() + QStringLiteral("\\VERSION"), {}, kTypeLibraryVersion);
    set(classKey() + QStringLiteral("\\InProcServer32"), {}, libraryPath);
    set(classKey() + QStringLiteral("\\InProcServer32"), QStringLiteral("ThreadingModel"),
        QStringLiteral("Apartment"));
    set(kProgId, {}, kProgId);
    set(kProgId + QStringLiteral("\\CLSID"), {}, clsid);
    // For the type library the version is a key of its own, "1.0" below the library's id, and the
    // entries that follow hang from it.
    const QString version = typeLibraryKey() + QLatin1Char('\\') + kTypeLibraryVersion;
    set(version, {}, kHelpText);
    set(version + QStringLiteral("\\0\\linux"), {}, libraryPath);
    set(version + QStringLiteral("\\FLAGS"), {}, QStringLiteral("0"));
    set(version + QStringLiteral("\\HELPDIR"), {}, QFileInfo(libraryPath).absolutePath());
    set(interfaceKey(), {}, QStringLiteral("_vornExt"));
    set(interfaceKey() + QStringLiteral("\\ProxyStubClsid32"), {}, kTypeLibraryMarshaller);
    set(interfaceKey() + QStringLiteral("\\TypeLib"), {}, libid);
    set(interfaceKey() + QStringLiteral("\\TypeLib"), QStringLiteral("Version"),
        kTypeLibraryVersion);
  });
}

HRESULT unregisterServer() {
  HRESULT result = S_OK;
  Registry r;
  // Each key gets its own run, so one refused removal doesn't keep the later keys from being
  // tried.
  for (const QString& key : ownKeys()) {
    const HRESULT removed = run([&] {
      // The check makes a second call harmless: keys already gone count as success.
      if (!r.keyExists(Root::ClassesRoot, key)) return;
      // A key that still holds another program's keys stays, without our value.
      if (r.subKeys(Root::ClassesRoot, key).isEmpty())
        r.deleteKey(Root::ClassesRoot, key, Subkeys::Refuse);
      else if (r.value(Root::ClassesRoot, key, QString()))
        r.deleteValue(Root::ClassesRoot, key, QString());
    });
    // With several failures the last one is reported; a later success doesn't clear it.
    if (!SUCCEEDED(removed)) result = removed;
  }
  return result;
}

}  // namespace shellext
