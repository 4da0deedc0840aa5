#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "shellext/shell_interfaces.h"

namespace shellext {

// The file manager's context-menu handler: four commands on the selected
// files and folders, each starting the browser or the manager with the
// selection as its command line. Shows no window and keeps no log; every
// call traps its own failures, and a command that starts nothing says so in
// its result. Used on the thread that made it.
class vornExt final : public IShellExtInit, public IContextMenu, public _vornExt {
 public:
  vornExt();
  vornExt(const vornExt&) = delete;
  vornExt& operator=(const vornExt&) = delete;

  HRESULT QueryInterface(const QUuid& riid, void** ppv) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  HRESULT Initialize(const void* pidlFolder, IDataObject* lpdobj, const void* hKeyProgID) override;

  HRESULT QueryContextMenu(HMENU hmenu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                           std::uint32_t idCmdLast, std::uint32_t uFlags) override;
  // Starts the command's program; E_FILE_NOT_FOUND when no path of it is
  // registered, E_FAIL when it could not be started, S_OK otherwise (also
  // for a verb that names no command).
  HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* lpcmi) override;
  HRESULT GetCommandString(std::uintptr_t idCmd, std::uint32_t uType, std::uint32_t* pReserved,
                           char* pszName, std::uint32_t cchMax) override;

  // The item list: every path preceded by "&&". A list put here is taken
  // apart at "&&" again.
  QString get_m_szFile() const override;
  void put_m_szFile(const QString& list) override;
  QString getexePath(QString& mkey) override;
  QString getexePathEx(QString& mkey, QString* vname = nullptr) override;

 private:
  ~vornExt();

  // Offset of the command a verb names, or -1 for none.
  static int commandOffset(const char* verb);
  HRESULT startCommand(int offset);

  std::atomic<std::uint32_t> m_refs{1};
  // The selected paths, in the order given, each whole: the programs get
  // one argument per path.
  QStringList m_paths;
  // The menu pictures this object made, each kept while a menu may show it.
  std::vector<std::unique_ptr<QImage>> m_bitmaps;
};

// The item texts of the last menu any handler built (four empty texts before
// the first), which text verbs are compared with.
QStringList keptItemTexts();

}  // namespace shellext
