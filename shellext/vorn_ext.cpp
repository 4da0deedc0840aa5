/*
 * Adds four commands to a shell context menu and starts a registered program on the selected
 * paths. Initialize gathers the paths into m_paths, QueryContextMenu inserts the items, and
 * InvokeCommand turns a verb into an offset that startCommand resolves to a program and runs. The
 * kept item texts are shared between handler objects under a mutex, while paths and bitmaps belong
 * to one object.
 */
#include "shellext/vorn_ext.h"

#include <QMutex>
#include <QMutexLocker>
#include <array>
#include <cstring>

#include "manager/modfilerelate.h"
#include "platform/text/encoding.h"
#include "shellext/mod_reg_get.h"
#include "shellext/program_start.h"
#include "shellext/server.h"
#include "shellext/shell_functions.h"

namespace shellext {
namespace {

struct Command {
  const char16_t* item;
  const char16_t* verb;
  const char16_t* help;
  const char16_t* validate;
  // The program's path value and the option the program gets before the list.
  const char16_t* program;
  const char16_t* option;
};

constexpr int kCommandCount = 4;
// The row index serves as menu id offset, command id and kept-text slot at once, so reordering
// rows changes what each id starts.
constexpr std::array<Command, kCommandCount> kCommands{{
    {u" Open By VORN Browser", u"(GCS_VERB)MENUITEM1", u"vorn 1",
     u"(GCS_VALIDATE)New menu item number 1", u"browser", u""},
    {u" Add to A new Book Library...", u"(GCS_VERB)MENUITEM2", u"vorn 2",
     u"(GCS_VALIDATE)New menu item number 2", u"manager", u"-n"},
    {u" Add to A Old Book Library...", u"(GCS_VERB)MENUITEM3", u"vorn 3",
     u"(GCS_VALIDATE)New menu item number 3", u"manager", u"-a"},
    {u" Export A Book Library to A Folder...", u"(GCS_VERB)MENUITEM4", u"vorn 4",
     u"(GCS_VALIDATE)New menu item number 4", u"manager", u"-x"},
}};

const QString kSeparator = QStringLiteral("&&");
const QString kProgramsKey = QStringLiteral("vorn");

QMutex& keptTextsMutex() {
  static QMutex mutex;
  return mutex;
}

QStringList& keptTexts() {
  static QStringList texts(kCommandCount);
  return texts;
}

void keepItemTexts() {
  QMutexLocker locker(&keptTextsMutex());
  for (int i = 0; i < kCommandCount; ++i) keptTexts()[i] = QString::fromUtf16(kCommands[i].item);
}

bool addsItems(std::uint32_t uFlags) {
  // Flags of 0x10 pass because the low four bits are zero; 0x1 alone, a request for the default
  // item only, fails all three tests.
  return (uFlags & 0xFu) == 0 || (uFlags & CMF_VERBSONLY) != 0 || (uFlags & CMF_EXPLORE) != 0;
}

// The text GetCommandString gives for a kind (0 verb, 1 help, 2 validate).
QString commandText(std::uintptr_t idCmd, std::uint32_t kind) {
  if (idCmd >= kCommandCount) return {};
  const Command& c = kCommands[idCmd];
  // The index is unchecked, so `kind` must be 0 to 2; GetCommandString ensures that.
  const char16_t* texts[] = {c.verb, c.help, c.validate};
  return QString::fromUtf16(texts[kind]);
}

// Writes `text` and a terminating zero, cut to `cchMax` units.
void writeNarrow(const QString& text, char* out, std::uint32_t cchMax) {
  // `cchMax` must be at least 1, or the subtraction wraps. With 5, "vorn 1" becomes "vorn" and the
  // zero lands in out[4].
  const QByteArray bytes = text.toUtf8().left(cchMax - 1);
  std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  out[bytes.size()] = '\0';
}

void writeWide(const QString& text, char* out, std::uint32_t cchMax) {
  const QString cut = text.left(cchMax - 1);
  const char16_t zero = 0;
  // Copied bytewise: the buffer comes as char*, whatever its alignment.
  const std::size_t bytes = static_cast<std::size_t>(cut.size()) * sizeof(char16_t);
  std::memcpy(out, cut.utf16(), bytes);
  std::memcpy(out + bytes, &zero, sizeof zero);
}

}  // namespace

QStringList keptItemTexts() {
  // The lock is held until the returned copy is made, so a menu being built elsewhere cannot
  // change the list midway.
  QMutexLocker locker(&keptTextsMutex());
  return keptTexts();
}

vornExt::vornExt() {
  objectCreated();
}

vornExt::~vornExt() {
  objectDestroyed();
}

HRESULT vornExt::QueryInterface(const QUuid& riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Each base has its own address inside the object, so the cast must come before the pointer
  // becomes void*. IUnknown gets the same base every time, because COM compares that pointer to
  // identify an object.
  if (riid == IID_IUnknown || riid == IID_IShellExtInit)
    *ppv = static_cast<IShellExtInit*>(this);
  else if (riid == IID_IContextMenu)
    *ppv = static_cast<IContextMenu*>(this);
  else if (riid == IID__vornExt)
    *ppv = static_cast<_vornExt*>(this);
  else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // This reference belongs to the caller, who must Release it.
  AddRef();
  return S_OK;
}

std::uint32_t vornExt::AddRef() {
  return ++m_refs;
}

std::uint32_t vornExt::Release() {
  // The count is copied first because m_refs is gone once the object deletes itself.
  const std::uint32_t left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT vornExt::Initialize(const void* /*pidlFolder*/, IDataObject* lpdobj,
                            const void* /*hKeyProgID*/) {
  if (!lpdobj) return S_OK;
  const FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  if (!SUCCEEDED(lpdobj->GetData(format, &medium))) return S_OK;
  const std::uint32_t count = DragQueryFileCount(medium.hGlobal);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QString name = platform::text::decodeFileName(DragQueryFile(medium.hGlobal, i));
    // Names are appended, so a second call adds to the earlier selection.
    if (!name.isEmpty()) m_paths << name;
  }
  // Released only after the loop, which still reads names from its hGlobal.
  ReleaseStgMedium(&medium);
  return S_OK;
}

HRESULT vornExt::QueryContextMenu(HMENU hmenu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                                  std::uint32_t /*idCmdLast*/, std::uint32_t uFlags) {
  const Shell_Functions::MenuBitmap made = Shell_Functions::scaleMenuBitmap();
  if (!made.resourceLoaded) return successWithCode(0);
  HBITMAP bitmap = nullptr;
  if (!made.bitmap.isNull()) {
    // The menu gets a raw pointer to this image; holding it by unique_ptr keeps its address fixed
    // when the vector grows.
    m_bitmaps.push_back(std::make_unique<QImage>(made.bitmap));
    bitmap = m_bitmaps.back().get();
  }
  // A code of 0 tells the shell that no command ids were used.
  if (!addsItems(uFlags) || !hmenu) return successWithCode(0);
  keepItemTexts();
  hmenu->InsertMenu(indexMenu, MF_SEPARATOR | MF_BYPOSITION, 0, QString());
  for (std::uint32_t offset = 0; offset < kCommandCount; ++offset) {
    const std::uint32_t position = indexMenu + 1 + offset;
    hmenu->InsertMenu(position, MF_BYPOSITION | MF_USECHECKBITMAPS, idCmdFirst + offset,
                      QString::fromUtf16(kCommands[offset].item));
    if (bitmap) hmenu->SetMenuItemBitmaps(position, MF_BYPOSITION, bitmap, bitmap);
  }
  // With indexMenu 2, the separators sit at 2 and 7 and the commands at 3 to 6; the 5 is
  // kCommandCount + 1 and must follow it.
  hmenu->InsertMenu(indexMenu + 5, MF_SEPARATOR | MF_BYPOSITION, 0, QString());
  return successWithCode(kCommandCount);
}

HRESULT vornExt::GetCommandString(std::uintptr_t idCmd, std::uint32_t uType,
                                  std::uint32_t* /*pReserved*/, char* pszName,
                                  std::uint32_t cchMax) {
  // Leaves types 0 to 2 (narrow) and 4 to 6 (wide), so the remainder by 4 is a valid kind: 5 gives
  // 1, the wide help text.
  if (uType == 3 || uType > GCS_VALIDATEW || cchMax == 0 || !pszName) return S_OK;
  const QString text = commandText(idCmd, uType % 4);
  if (uType < GCS_VERBW)
    writeNarrow(text, pszName, cchMax);
  else
    writeWide(text, pszName, cchMax);
  return S_OK;
}

int vornExt::commandOffset(const char* verb) {
  const auto value = reinterpret_cast<std::uintptr_t>(verb);
  // A verb whose high bits are zero is an offset, not a pointer, and must not be read as text: 2
  // names the third command, 7 gives -1.
  if ((value >> 16) == 0) return value < kCommandCount ? static_cast<int>(value) : -1;
  // Text verbs must equal the displayed item text, leading blank included, not the GCS_VERB
  // string.
  return static_cast<int>(keptItemTexts().indexOf(QString::fromUtf8(verb)));
}

QString vornExt::get_m_szFile() const {
  QString list;
  for (const QString& path : m_paths) list += kSeparator + path;
  return list;
}

void vornExt::put_m_szFile(const QString& list) {
  // Skipping empty parts drops the piece before the leading separator: "&&/a&&/b" gives /a and /b.
  m_paths = list.split(kSeparator, Qt::SkipEmptyParts);
}

HRESULT vornExt::InvokeCommand(const CMINVOKECOMMANDINFO* lpcmi) {
  if (!lpcmi) return S_OK;
  const int offset = commandOffset(lpcmi->lpVerb);
  return offset >= 0 ? startCommand(offset) : S_OK;
}

HRESULT vornExt::startCommand(int offset) {
  const Command& command = kCommands[static_cast<std::size_t>(offset)];
  QString mkey = kProgramsKey;
  QString name = QString::fromUtf16(command.program);
  const QString program = getexePathEx(mkey, &name);
  if (program.isEmpty()) return E_FILE_NOT_FOUND;
  // An argument list, never a shell's line: the option, then each path as
  // an argument of its own, so no path is split or trimmed on the way.
  const QString option = QString::fromUtf16(command.option);
  // The browser's row has an empty option; passing it on would hand the program an empty first
  // argument.
  const QStringList options = option.isEmpty() ? QStringList() : QStringList{option};
  return startProgram(program, options, m_paths) ? S_OK : E_FAIL;
}

QString vornExt::getexePath(QString& mkey) {
  using manager::Modfilerelate::RegRoot;
  const QString icon =
      ModRegGet::getRegString(RegRoot::ClassesRoot, mkey + QStringLiteral("\\DefaultIcon"), {});
  // Cutting at the last comma removes the icon index but keeps commas in the path:
  // "C:\a,b\v.exe",0 gives C:\a,b\v.exe.
  if (!icon.isEmpty() && icon.contains(QLatin1Char(',')))
    return icon.left(icon.lastIndexOf(QLatin1Char(','))).remove(QLatin1Char('"'));
  const QString command = ModRegGet::getRegString(
      RegRoot::ClassesRoot, QStringLiteral("Applications\\VORNManager.exe\\shell\\open\\command"),
      {});
  if (!command.contains(QLatin1Char(' '))) return {};
  // Drops the last word, normally the file placeholder: "C:\v\m.exe" "%1" gives C:\v\m.exe.
  return command.left(command.lastIndexOf(QLatin1Char(' '))).remove(QLatin1Char('"'));
}

QString vornExt::getexePathEx(QString& mkey, QString* vname) {
  QString local;
  // `name` refers to the caller's variable when one is given, so the default is written back to
  // it.
  QString& name = vname ? *vname : local;
  if (name.isEmpty()) name = QStringLiteral("manager");
  return manager::Modfilerelate::getProgramPath(mkey, name);
}

}  // namespace shellext
