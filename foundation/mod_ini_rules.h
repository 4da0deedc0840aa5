#pragma once

#include <QString>
#include <cstdint>

#include "foundation/mod_ini.h"

// The rules by which the programs read their stored values, and the ways a
// program keeps a font record and its shared tables, for the programs whose
// keys differ from the manager's. All of them work on Modini::iniSection.
namespace Modini {

// The leading number of a text (0 when it begins with none) as a whole
// number of the target's size, 0 when it does not fit; as a single, 0 when
// it is not finite.
std::int32_t leadingLong(const QString& text);
std::int16_t leadingInteger(const QString& text);
float leadingSingle(const QString& text);
// True when the text is empty or blanks only.
bool isBlank(const QString& text);
// `key` as its leading number; `whenBlank` for a blank text.
std::int32_t readLeadingOr(const QString& key, std::int32_t whenBlank);
// `key` as its leading number into `target`, left as it is when the stored
// text is empty.
void readLeadingWhenPresent(const QString& key, std::int32_t& target);

// How a program keeps a font record in its section: the seven key names in
// the order they are read and written, and two rules that differ between
// the programs.
struct FontRecKeys {
  const char* name;
  const char* size;
  const char* bold;
  const char* underline;
  const char* italic;
  const char* strikethrough;
  const char* color;
  // Flags are written "-1" (on) and "0" instead of as they are held.
  bool flagsAsTrueFalse;
  // A blank colour reads as kColorNotSet instead of 0.
  bool blankColorNotSet;
};
// The manager's: "name", "size", "bold", "underLine", "italic",
// "strikeThrough", "color"; flags and colour as they are held.
extern const FontRecKeys kManagerFontKeys;

// A font record from (or into) the keys `keys` of `section`; sets
// iniSection.
void loadFontRec(fontRec& rec, const QString& section, const FontRecKeys& keys);
void saveFontRec(const fontRec& rec, const QString& section, const FontRecKeys& keys);

// The viewer extension lists (the keys browserTypeKeys): a stored list that
// is not empty replaces the built-in one, normalised.
void readViewerLists();
void writeViewerLists();
// The background-picture targets: for each target N, "Use" + N + `word`
// (its use flag) and N + `word` + "ID" (its picture id), each read as a
// whole number; a text that is not one leaves the field as it is.
void readBackPicTargets(const QString& word);
void writeBackPicTargets(const QString& word);

}  // namespace Modini
