/*
 * Hands out the library's class factory and tracks whether the library is still in use. A caller
 * gets the factory from getClassObject and has it create handler objects, while two atomic
 * counters, one for objects and one for locks, supply canUnloadNow's answer.
 */
#include "shellext/server.h"

#include <atomic>
#include <new>

#include "shellext/vorn_ext.h"

namespace shellext {
namespace {

std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// One factory for the life of the library; its reference count does not
// decide anything, the locks do.
class ClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(const QUuid& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed numbers suffice because the factory is a static object that is never deleted.
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, const QUuid& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) vornExt();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = static_cast<IShellExtInit*>(object)->QueryInterface(riid, ppv);
    // The query must come first: a reference it takes for the caller keeps the object alive past
    // this release of the creator's own.
    static_cast<IShellExtInit*>(object)->Release();
    return hr;
  }
  HRESULT LockServer(bool lock) override {
    if (lock)
      ++g_locks;
    else
      --g_locks;
    return S_OK;
  }
};

ClassFactory g_factory;

}  // namespace

void objectCreated() {
  ++g_objects;
}

void objectDestroyed() {
  --g_objects;
}

HRESULT getClassObject(const QUuid& rclsid, const QUuid& riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != CLSID_vornExt) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

HRESULT canUnloadNow() {
  // S_FALSE also passes SUCCEEDED, so callers must compare with S_OK.
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

}  // namespace shellext
