#pragma once

#include <QByteArrayList>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <memory>

// The interfaces through which a file manager's helper and the extension
// library meet, shaped like the shell's component interfaces: reference
// counting and interface queries, a class factory, a data object offering
// the selected files, the extension's initialisation and its context menu,
// and the menu the items go into. Header only: the helper program includes
// it without linking the library, and finds the factory through the
// library's exported DllGetClassObject.
namespace shellext {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
inline constexpr HRESULT E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

constexpr bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}
// The code part of a result: the low 16 bits.
constexpr std::uint32_t HRESULT_CODE(HRESULT hr) {
  return static_cast<std::uint32_t>(hr) & 0xFFFFu;
}
// A success result whose code part is `code`.
constexpr HRESULT successWithCode(std::uint16_t code) {
  return static_cast<HRESULT>(code);
}

// Interface and class ids.
inline constexpr QUuid IID_IUnknown{0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00,
                                    0x00,       0x00,   0x00,   0x00, 0x46};
inline constexpr QUuid IID_IClassFactory{0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00,
                                         0x00,       0x00,   0x00,   0x00, 0x46};
inline constexpr QUuid IID_IDataObject{0x0000010E, 0x0000, 0x0000, 0xC0, 0x00, 0x00,
                                       0x00,       0x00,   0x00,   0x00, 0x46};
inline constexpr QUuid IID_IShellExtInit{0x000214E8, 0x0000, 0x0000, 0xC0, 0x00, 0x00,
                                         0x00,       0x00,   0x00,   0x00, 0x46};
inline constexpr QUuid IID_IContextMenu{0x000214E4, 0x0000, 0x0000, 0xC0, 0x00, 0x00,
                                        0x00,       0x00,   0x00,   0x00, 0x46};
// The extension's own default interface, its class and its type library.
inline constexpr QUuid IID__vornExt{0x402FB57B, 0xFD7A, 0x4604, 0x89, 0xAD, 0xA5,
                                    0xC8,       0x2C,   0x79,   0x34, 0xE7};
inline constexpr QUuid CLSID_vornExt{0xC29C9C17, 0x4F39, 0x41AF, 0x99, 0x44, 0x16,
                                     0xE1,       0x9B,   0x4A,   0x57, 0xD3};
inline constexpr QUuid LIBID_vornExtMenu{0x8D912ABF, 0x50AA, 0x4542, 0x97, 0xAF, 0x78,
                                         0xBF,       0x1E,   0xFA,   0x73, 0x6D};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const QUuid& riid, void** ppv) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, const QUuid& riid, void** ppv) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The data formats a data object is asked for.
inline constexpr std::uint16_t CF_HDROP = 15;
inline constexpr std::uint32_t DVASPECT_CONTENT = 1;
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;

struct FORMATETC {
  std::uint16_t cfFormat = 0;
  const void* ptd = nullptr;
  std::uint32_t dwAspect = 0;
  std::int32_t lindex = -1;
  std::uint32_t tymed = 0;
};

// A dropped file list: the selected paths in their order, as the file
// system's bytes.
struct DROPFILES {
  QByteArrayList files;
};
using HDROP = std::shared_ptr<const DROPFILES>;

struct STGMEDIUM {
  std::uint32_t tymed = 0;
  HDROP hGlobal;
  IUnknown* pUnkForRelease = nullptr;
};

// Frees what a medium holds.
inline void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  medium->hGlobal.reset();
  if (medium->pUnkForRelease) medium->pUnkForRelease->Release();
  medium->pUnkForRelease = nullptr;
  medium->tymed = 0;
}

// The number of names in a file list (index 0xFFFFFFFF), or the name at
// `index` ("" outside the list).
inline constexpr std::uint32_t kDragQueryCount = 0xFFFFFFFFu;
inline std::uint32_t DragQueryFileCount(const HDROP& drop) {
  return drop ? static_cast<std::uint32_t>(drop->files.size()) : 0;
}
inline QByteArray DragQueryFile(const HDROP& drop, std::uint32_t index) {
  if (!drop || index >= static_cast<std::uint32_t>(drop->files.size())) return {};
  return drop->files.at(static_cast<qsizetype>(index));
}

class IDataObject : public IUnknown {
 public:
  virtual HRESULT GetData(const FORMATETC& format, STGMEDIUM* medium) = 0;

 protected:
  ~IDataObject() = default;
};

// A menu, reached by position. A bitmap is a picture the menu shows beside
// an item; the caller keeps it alive while the menu may show it.
using HBITMAP = const QImage*;
inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_USECHECKBITMAPS = 0x0200;
inline constexpr std::uint32_t MF_BYPOSITION = 0x0400;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;

class IMenu {
 public:
  // Inserts an item before `position`: a separator when `flags` holds
  // MF_SEPARATOR, else a text item with the identifier `idNewItem`.
  virtual bool InsertMenu(std::uint32_t position, std::uint32_t flags, std::uint32_t idNewItem,
                          const QString& text) = 0;
  // Gives the item at `position` its pictures for the unmarked and the
  // marked state.
  virtual bool SetMenuItemBitmaps(std::uint32_t position, std::uint32_t flags, HBITMAP unchecked,
                                  HBITMAP checked) = 0;

 protected:
  ~IMenu() = default;
};
using HMENU = IMenu*;

class IShellExtInit : public IUnknown {
 public:
  // `pidlFolder` and `hKeyProgID` are passed through unread.
  virtual HRESULT Initialize(const void* pidlFolder, IDataObject* lpdobj,
                             const void* hKeyProgID) = 0;

 protected:
  ~IShellExtInit() = default;
};

// QueryContextMenu flags.
inline constexpr std::uint32_t CMF_NORMAL = 0x0;
inline constexpr std::uint32_t CMF_DEFAULTONLY = 0x1;
inline constexpr std::uint32_t CMF_VERBSONLY = 0x2;
inline constexpr std::uint32_t CMF_EXPLORE = 0x4;
// GetCommandString kinds: the A forms write UTF-8 bytes, the W forms UTF-16.
inline constexpr std::uint32_t GCS_VERBA = 0;
inline constexpr std::uint32_t GCS_HELPTEXTA = 1;
inline constexpr std::uint32_t GCS_VALIDATEA = 2;
inline constexpr std::uint32_t GCS_VERBW = 4;
inline constexpr std::uint32_t GCS_HELPTEXTW = 5;
inline constexpr std::uint32_t GCS_VALIDATEW = 6;

// The verb of an invoke: a command offset in place of a pointer (high word
// zero), as MAKEINTRESOURCE makes it, or a pointer to a text.
inline const char* MAKEINTRESOURCEA(std::uint16_t offset) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(offset));
}

struct CMINVOKECOMMANDINFO {
  std::uint32_t cbSize = sizeof(CMINVOKECOMMANDINFO);
  std::uint32_t fMask = 0;
  const void* hwnd = nullptr;
  const char* lpVerb = nullptr;
  const char* lpParameters = nullptr;
  const char* lpDirectory = nullptr;
  std::int32_t nShow = 1;
  std::uint32_t dwHotKey = 0;
  const void* hIcon = nullptr;
};

class IContextMenu : public IUnknown {
 public:
  virtual HRESULT QueryContextMenu(HMENU hmenu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                                   std::uint32_t idCmdLast, std::uint32_t uFlags) = 0;
  virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* lpcmi) = 0;
  virtual HRESULT GetCommandString(std::uintptr_t idCmd, std::uint32_t uType,
                                   std::uint32_t* pReserved, char* pszName,
                                   std::uint32_t cchMax) = 0;

 protected:
  ~IContextMenu() = default;
};

// The extension's own interface: the item list and the program paths.
class _vornExt : public IUnknown {
 public:
  virtual QString get_m_szFile() const = 0;
  virtual void put_m_szFile(const QString& list) = 0;
  // A program path through the type key `mkey`.
  virtual QString getexePath(QString& mkey) = 0;
  // The path value `vname` ("manager" when empty or not given, which the
  // caller's variable then holds) of the programs' key of `mkey`.
  virtual QString getexePathEx(QString& mkey, QString* vname = nullptr) = 0;

 protected:
  ~_vornExt() = default;
};

// The library's class object entry, exported with C linkage.
using DllGetClassObjectFn = HRESULT (*)(const QUuid* rclsid, const QUuid* riid, void** ppv);

}  // namespace shellext
