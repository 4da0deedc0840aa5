#pragma once

#include <QString>
#include <array>
#include <cstdint>

// Program-wide tables and switches that both programs fill before anything
// else runs. The settings load and the options dialog overwrite parts of them
// afterwards; the type tests, viewers and painting routines read them.
namespace ModPublic {

// Both tables keep entries 0 to 12 so that a code or a target can index them
// directly; the unused entries (0, and past the count) stay empty.
inline constexpr int kPublicTableSize = 13;

// One area that may show a built-in picture behind it.
struct backPicTarget {
  QString name;                // also the stem of the target's two settings keys
  std::int16_t use = 0;        // non-zero: show the picture
  std::int32_t pictureID = 0;  // below 200: a random picture
};

// The filter of the file dialogs that choose a library: description, "|", pattern.
inline QString libFileFilter;
// The built-in picture whose pattern fills the canvas of resized pictures;
// -1 fills with the caller's colour.
inline std::int32_t canvasBackPicID = 0;
inline std::int16_t toolbarShow = 0;
// The file or folder last chosen in a file or folder dialog, where the next
// one starts; empty at start.
inline QString lastPath;
// Word explanations: 0 none, 1 simple, 2 detailed.
inline std::int16_t explainMode = 2;
// The folder of the word dictionary; empty: only the program's own folders.
inline QString explainPath;
// Presets of the programs' start: the pause of slow loops (the reading
// window's roll delay step, 0 fastest to 15) and the drawing scale (of the
// reading window's text area against the window).
inline std::int32_t wSleep = 6;
inline float ddScale = 1.0F;
// Seconds between changes of the text windows' background picture; 0: none.
inline std::int32_t textWinBackPicShowTime = 0;

// Viewer kinds by book type code 1 to browserTypeCount: the settings key of
// each kind and its ";"-separated list of lower-case extensions.
inline std::int16_t browserTypeCount = 0;
inline std::array<QString, kPublicTableSize> browserTypeKeys;
inline std::array<QString, kPublicTableSize> browserTypeExts;

// Targets 1 to backPicTargetCount are loaded, saved and offered for choice;
// entry 11 ("statusBar") has a name but lies beyond the count.
inline std::int32_t backPicTargetCount = 0;
inline std::array<backPicTarget, kPublicTableSize> backPicTargets;

// Fills the tables above with their start-up values and seeds the random
// numbers from the time of day. Needs no settings object.
void initPublicVars();

// An extension list as typed by a user or stored in a settings file, brought
// to the stored form: trimmed, lower case, without "*" and ".", blanks and
// commas turned into ";". Empty fields are kept.
QString normalizeExtList(const QString& list);

}  // namespace ModPublic
