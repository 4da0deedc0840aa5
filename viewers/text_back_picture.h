#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;
namespace store {
class Library;
}  // namespace store

namespace toolkit {
class PictureBox;
}

namespace Modtree3 {

// The text reader's changeable back picture, for the whole run.
// A picture that changes (a library's, a folder's, a random wallpaper) is
// showing: the reader's timer draws the next. Cleared by the program's start.
inline bool backPicLoopOn = false;
// The library opened as a source of pictures at its first use, with its
// password given, kept open until the program ends or closeBackPicLib.
extern std::unique_ptr<store::Library> backPicLib;
void closeBackPicLib();
// The "jpg" files of the source folder at elements 1 to backPicFileCount,
// listed at the first use that found any (0: not listed yet); the element
// shown last.
inline QStringList backPicFiles;
inline std::int32_t backPicFileCount = 0;
inline std::int32_t backPicFileIdx = 0;

// Draws the text reader's back picture into `picture` beneath `text` from
// `source` (trailing "/" removed and written back): a picture file; a
// library (a random "jpg" book); "rand" or "any" in any case (a random
// built-in wallpaper, answered false); else a folder, stepped through its
// "jpg" files by `direction` (1 next, -1 previous, other random). The
// library and the folder's list are made once per run and serve every later
// call whatever it names. True when a picture from a file, a library or a
// folder was drawn.
bool setTextBackPic(QWidget& text, toolkit::PictureBox& picture, QString& source,
                    std::int16_t direction);

}  // namespace Modtree3
