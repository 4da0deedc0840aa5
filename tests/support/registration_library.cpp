// A stand-in for the shell extension library: its registration entries write
// and remove the class's ProgID and class id keys in the classes root. It
// links no registry of its own: the test program that loads it exports its
// symbols, so the entries write to the hives that program set.
//
// Built three ways: as is; with REGISTRATION_BLOCKS, whose register entry
// waits until releaseRegistration is called; with REGISTRATION_NO_ENTRIES,
// which exports no entry at all.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/registry/registry.h"

using platform::registry::Registry;
using platform::registry::Root;
using platform::registry::Subkeys;

#ifndef REGISTRATION_NO_ENTRIES

namespace {

const QString kProgId = QStringLiteral("vornExtMenu.vornExt");
const QString kClsid = QStringLiteral("{C29C9C17-4F39-41AF-9944-16E19B4A57D3}");
std::atomic<bool> released{false};
std::atomic<bool> registered{false};

void writeRegistration() {
  Registry reg;
  const QString classKey = QStringLiteral("CLSID\\") + kClsid;
  reg.setString(Root::ClassesRoot, classKey, QString(), QStringLiteral("vornExt"));
  reg.setString(Root::ClassesRoot, classKey + QStringLiteral("\\ProgID"), QString(), kProgId);
  reg.setString(Root::ClassesRoot, classKey + QStringLiteral("\\InProcServer32"),
                QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
  reg.setString(Root::ClassesRoot, kProgId + QStringLiteral("\\CLSID"), QString(), kClsid);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void releaseRegistration() {
  released = true;
}

// Whether the register entry has written its keys and let go of the
// registry, so nothing of its run touches the hives any more.
extern "C" __attribute__((visibility("default"))) bool registrationWritten() {
  return registered;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
#ifdef REGISTRATION_BLOCKS
  while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
#endif
  writeRegistration();
  registered = true;
  return 0;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllUnregisterServer() {
  Registry reg;
  for (const QString& key : {QStringLiteral("CLSID\\") + kClsid, kProgId}) {
    if (reg.keyExists(Root::ClassesRoot, key))
      reg.deleteKey(Root::ClassesRoot, key, Subkeys::DeleteToo);
  }
  return 0;
}

#endif
