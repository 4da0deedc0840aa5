#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The program-wide options kept in the manager's settings file: the section
// "systemOptions" (colours, flags, viewer extension lists, background-picture
// targets), the section "FileTypeZipAssign" (which stored formats are
// compressed) and one section per font record. loadSysOptions reads them into
// the globals below at start-up, saveSysOptions writes them back at exit;
// between the two the globals are the live settings.
namespace Modini {

// The shared font record. Flags are 0 for off, anything else for on.
struct fontRec {
  QString name;    // empty: not set
  float size = 0;  // points; 0: not set
  std::int16_t bold = 0;
  std::int16_t italic = 0;
  std::int16_t underline = 0;
  std::int16_t strikethrough = 0;
  std::int32_t color = 0;  // COLORREF; kColorNotSet: the control keeps its own
};
inline constexpr std::int32_t kColorNotSet = -999;

// One entry of the compress table: a stored format and whether the store
// compresses books of it. "Other" stands for every format without an entry.
struct zipAssign {
  QString ext;
  std::int16_t flag = 0;
};

// Text colours of the library tree's nodes (COLORREF).
inline std::int32_t clzlxCOLOR = 0;   // classes directly under the library root
inline std::int32_t cllxCOLOR = 0;    // deeper classes
inline std::int32_t clnrCOLOR = 0;    // books
inline std::int32_t readedCOLOR = 0;  // read classes and books

// 1 once the ".ebl" association and the shell extension have been registered.
inline std::int16_t regShellEx = 0;
// Left edge of the main window's splitter.
inline std::int32_t spliterLeft = 0;

// Back colours (COLORREF).
inline std::int32_t pictureBackColor = 0;
inline std::int32_t thumbBackColor = 0;
inline std::int32_t menuBackColor = 0;
inline std::int32_t statusbarBackColor = 0;
inline std::int32_t toolbarBackColor = 0;
inline std::int32_t textBackColor = 0;
inline std::int32_t fileBackColor = 0;
inline std::int32_t libraryBackColor = 0;
inline std::int32_t dirBackColor = 0;
inline std::int32_t searchBackColor = 0;

// Thumbnail width of the thumbnail window; kept within 10 to 200.
inline std::int32_t thumbWidth = 0;
// Draw a border around pictures.
inline bool showPicBorder = false;

// The compress table: entries 0 to fileTypeZipCount - 1 are in use.
inline std::vector<zipAssign> fileTypeZipAssign;
inline std::int16_t fileTypeZipCount = 0;

// Fonts of the library tree, folder tree, file list, text view, search list,
// status bars and book list; bookTextFont (the reading window's) is not kept
// in the settings file.
inline fontRec libraryFont;
inline fontRec dirFont;
inline fontRec fileFont;
inline fontRec textFont;
inline fontRec searchFont;
inline fontRec statusbarFont;
inline fontRec bookListFont;
inline fontRec bookTextFont;
// The reading window's back colour, kept for the run like its font.
inline std::int32_t bookTextBackColor = 0;

// The section the key procedures below address; keeps the last value set.
inline QString iniSection;

// The value of `key` in iniSection through the settings object `cini`; empty
// when missing or on any error.
QString readIni(const QString& key);

// Reads `key` in iniSection into `target`, converting the text to the
// target's type as a whole; an empty or unconvertible text leaves the target
// unchanged.
void readIniVar(const QString& key, QString& target);
void readIniVar(const QString& key, std::int16_t& target);
void readIniVar(const QString& key, std::int32_t& target);
void readIniVar(const QString& key, float& target);
void readIniVar(const QString& key, double& target);
void readIniVar(const QString& key, bool& target);

// Writes `key` in iniSection; true when the write succeeded.
bool writeIni(const QString& key, const QString& value);

// A font record from (or into) the seven keys of `section`; sets iniSection.
void loadFontRec(fontRec& rec, const QString& section);
void saveFontRec(const fontRec& rec, const QString& section);

// Reads every option above at start-up; missing keys give the options'
// defaults. Needs the start-up tables and `cini`.
void loadSysOptions();
// Writes every option above back at exit, in normalised form.
void saveSysOptions();

}  // namespace Modini
