// vornext_run <command 0..3> [paths...]: what the file manager's actions
// run. Loads the extension library beside this program and carries out one
// of its context-menu commands on the given paths, as the shell would: the
// handler is made through the library's class object, initialised with the
// paths, asked for its menu and told to run the command by its offset. A
// path relative to the current folder (as a file manager's scripts get
// them) is made absolute first. The started program gets this program's
// environment as the file manager gave it.
#include <dlfcn.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "shellext/shell_interfaces.h"

namespace {

using namespace shellext;

constexpr int kUsageError = 2;
constexpr int kLibraryError = 1;
constexpr int kStartError = 3;
constexpr char kLibraryName[] = "libvornext.so";
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);

int fail(int status, const QByteArray& message) {
  std::fprintf(stderr, "vornext_run: %s\n", message.constData());
  if (status == kUsageError)
    std::fprintf(stderr, "usage: vornext_run <command 0 to 3> [paths...]\n");
  return status;
}

// The command's offset, or -1 unless `text` is one of the digits 0 to 3.
int commandOffset(const QByteArray& text) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '3') return -1;
  return text[0] - '0';
}

// The selected paths, offered as a dropped file list. Lives on the stack
// for the whole run, so its reference count decides nothing.
class Selection final : public IDataObject {
 public:
  explicit Selection(QByteArrayList files) : m_files(std::move(files)) {}

  HRESULT QueryInterface(const QUuid& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = static_cast<IDataObject*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }

  HRESULT GetData(const FORMATETC& format, STGMEDIUM* medium) override {
    if (!medium) return E_POINTER;
    if (format.cfFormat != CF_HDROP || (format.tymed & TYMED_HGLOBAL) == 0) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = std::make_shared<DROPFILES>(DROPFILES{m_files});
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }

 private:
  QByteArrayList m_files;
};

// A menu nobody sees: it takes the items and shows nothing.
class UnseenMenu final : public IMenu {
 public:
  bool InsertMenu(std::uint32_t, std::uint32_t, std::uint32_t, const QString&) override {
    return true;
  }
  bool SetMenuItemBitmaps(std::uint32_t, std::uint32_t, HBITMAP, HBITMAP) override { return true; }
};

struct Released {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using Ref = std::unique_ptr<T, Released>;

// Which program a command starts, as its path value is named.
QString programName(int offset) {
  return offset == 0 ? QStringLiteral("browser") : QStringLiteral("manager");
}

// Why the command started nothing, from the handler's result and the path
// the handler looked up.
QByteArray startFailure(IUnknown* handler, int offset, HRESULT result) {
  QString name = programName(offset);
  QString path;
  void* out = nullptr;
  if (SUCCEEDED(handler->QueryInterface(IID__vornExt, &out))) {
    const Ref<_vornExt> own(static_cast<_vornExt*>(out));
    QString key = QStringLiteral("vorn");
    path = own->getexePathEx(key, &name);
  }
  if (result == E_FILE_NOT_FOUND || path.isEmpty())
    return "no path of the " + name.toUtf8() + " is registered; start the manager once";
  return "the " + name.toUtf8() + " could not be started: " + QFile::encodeName(path);
}

int runCommand(DllGetClassObjectFn getClassObject, int offset, const QByteArrayList& paths) {
  void* out = nullptr;
  if (!SUCCEEDED(getClassObject(&CLSID_vornExt, &IID_IClassFactory, &out)))
    return fail(kLibraryError, "the library has no class object for the extension");
  const Ref<IClassFactory> factory(static_cast<IClassFactory*>(out));
  if (!SUCCEEDED(factory->CreateInstance(nullptr, IID_IShellExtInit, &out)))
    return fail(kLibraryError, "the extension could not be made");
  const Ref<IShellExtInit> init(static_cast<IShellExtInit*>(out));
  Selection selection(paths);
  init->Initialize(nullptr, &selection, nullptr);
  if (!SUCCEEDED(init->QueryInterface(IID_IContextMenu, &out)))
    return fail(kLibraryError, "the extension has no context menu");
  const Ref<IContextMenu> menu(static_cast<IContextMenu*>(out));
  UnseenMenu items;
  if (HRESULT_CODE(menu->QueryContextMenu(&items, 0, 0, 0x7FFF, CMF_NORMAL)) == 0)
    return fail(kLibraryError, "the extension offered no commands");
  CMINVOKECOMMANDINFO invoke;
  invoke.lpVerb = MAKEINTRESOURCEA(static_cast<std::uint16_t>(offset));
  const HRESULT started = menu->InvokeCommand(&invoke);
  if (!SUCCEEDED(started)) return fail(kStartError, startFailure(menu.get(), offset, started));
  return 0;
}

// `path` made absolute against the current folder, as bytes, so a name
// that is not UTF-8 stays as it is.
QByteArray absolutePath(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  QByteArray folder(4096, '\0');
  while (!::getcwd(folder.data(), static_cast<size_t>(folder.size()))) {
    if (errno != ERANGE) return path;
    folder.resize(folder.size() * 2);
  }
  folder.truncate(static_cast<qsizetype>(qstrlen(folder.constData())));
  return folder.endsWith('/') ? folder + path : folder + '/' + path;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments are taken as bytes before Qt sees them: Qt would take
  // options of its own out of them, and would lose bytes that are not UTF-8.
  QByteArrayList arguments;
  for (int i = 1; i < argc; ++i) arguments << QByteArray(argv[i]);
  if (arguments.isEmpty()) return fail(kUsageError, "no command given");
  const int offset = commandOffset(arguments.first());
  if (offset < 0)
    return fail(kUsageError, "the command must be 0, 1, 2 or 3, not \"" + arguments.first() + '"');
  // The paths go to the library as they are, made absolute; it makes text
  // of them.
  QByteArrayList paths;
  for (const QByteArray& path : arguments.mid(1)) paths << absolutePath(path);

  // The hidden menu needs no display. Said on the application's own command
  // line, not in the environment, which the started program inherits.
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  int qtArgc = 3;
  char* qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  const QString library =
      QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kLibraryName);
  if (!QFileInfo(library).isFile())
    return fail(kLibraryError, QFile::encodeName(library) + " is missing");
  void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return fail(kLibraryError, dlerror());
  const auto getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  if (!getClassObject) {
    dlclose(handle);
    return fail(kLibraryError, QFile::encodeName(library) + " has no DllGetClassObject");
  }
  const int status = runCommand(getClassObject, offset, paths);
  using CanUnloadFn = HRESULT (*)();
  const auto canUnload = reinterpret_cast<CanUnloadFn>(dlsym(handle, "DllCanUnloadNow"));
  if (canUnload && canUnload() == S_OK) dlclose(handle);
  return status;
}
