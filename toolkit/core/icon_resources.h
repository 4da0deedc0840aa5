#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The icons built into both programs, made by this code when first asked for
// and served as whole icon files (".ico" bytes), as a program reads its own
// resources. File-type pictures come from the desktop's icon theme where it
// has one and are drawn otherwise; the system's own marks are drawn.
namespace toolkit::resources {

// The file types that have an icon group of their own: key n (from 1) has
// the group 1000 + n. Extensions in lower case without the dot, and "path"
// (a class or folder) and "not" (a type without a picture of its own).
const QStringList& fileTypeIconKeys();
// The icon groups of the sort marks.
constexpr int kSortUpIconGroup = 101;
constexpr int kSortDownIconGroup = 102;

// The icon group of the window that adds books and exports them.
constexpr int kAddExportIconGroup = 100;

// An icon group: 1001 to 1000 + the number of file-type keys, the two sort
// marks and the add-and-export window's; each holds a 32 by 32 and a 16 by
// 16 image. Nothing for any other id.
std::optional<QByteArray> iconGroup(int id);

// An icon file of the resource type "CUSTOM": 101 folder, 102 picture file,
// 103 drive, 104 library, 137 program, 139 sort mark down, 140 sort mark up
// (one 32 by 32 image each), 152 shortcut (16 by 16), and the order buttons
// 141 to the top, 142 to the bottom, 145 one up, 146 one down (32 by 32 and
// 16 by 16). Nothing for any other id.
std::optional<QByteArray> customIcon(int id);

// The icons the desktop shows for the two programs and for library files,
// drawn at each of kProgramIconSizes.
enum class ProgramIcon { Manager, Browser, LibraryFile };
inline constexpr int kProgramIconSizes[] = {16, 32, 48, 256};

// The icon file holding `which` at every one of kProgramIconSizes.
QByteArray programIconFile(ProgramIcon which);
// `which` as a PNG image `size` pixels square; nothing for a size not in
// kProgramIconSizes.
std::optional<QByteArray> programIconPng(ProgramIcon which, int size);

}  // namespace toolkit::resources
