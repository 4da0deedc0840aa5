/*
 * Moves options between the settings file and the ModPublic globals. Every read and write ends in
 * readIni or writeIni, which act on the shared `cini` object and on whatever section `iniSection`
 * names at that moment, so the section must be set first. Two families of readers sit on top: the
 * readIniVar overloads convert a whole text and keep the old value when that fails, while the
 * leading-number readers take what number the text starts with and fall back to 0. loadSysOptions
 * and saveSysOptions walk the sections in turn, the font records last.
 */
#include "foundation/mod_ini.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini_rules.h"
#include "foundation/mod_public.h"
#include "platform/vb_numbers.h"

namespace vb = platform::vb;

namespace Modini {
namespace {

const QString kSystemOptions = QStringLiteral("systemOptions");
const QString kFileTypeZipAssign = QStringLiteral("FileTypeZipAssign");

// The stored formats of the compress table, in table order.
const char* const kZipFormats[] = {"txt", "doc", "exe", "pdf", "jpg",  "rtf",
                                   "mp3", "rar", "zip", "7z",  "Other"};
// Must not be less than the eleven names in kZipFormats, because loadSysOptions fills the table by
// index without a check. The remaining slots stay as blank entries.
constexpr int kZipTableRoom = 21;

constexpr std::int32_t kDefaultSpliterLeft = 200;
constexpr std::int32_t kDefaultMenuBackColor = 0xFFFF80;
constexpr std::int32_t kDefaultBarBackColor = 0xEC93BD;
constexpr std::int32_t kDefaultThumbWidth = 60;

// Typed conversions: the whole text in the target's type, or nothing.
template <class Convert, class Target>
void convertWhole(const QString& key, Target& target, Convert convert) {
  const QString text = readIni(key);
  if (text.isEmpty()) return;
  try {
    target = convert(text);
  } catch (const std::exception&) {
  }
}

QString wholeText(std::int64_t value) {
  return QString::number(value);
}

// A point size in decimal text, always with "." so that the file reads back
// the same in every locale.
QString sizeText(float size) {
  // Seven significant digits hide the noise of widening a float: 12.3f becomes 12.30000019 as a
  // double but is written as "12.3".
  return QString::number(static_cast<double>(size), 'g', 7);
}

// The entries of the viewer and picture-target tables that can be indexed.
int tableCount(int count) {
  // The tables are used from index 1 and the loops include the count itself, so the highest usable
  // count is the size less one. A negative count becomes 0 and the loops do nothing.
  return std::clamp(count, 0, static_cast<int>(ModPublic::kPublicTableSize) - 1);
}

const QString kBackPictureWord = QStringLiteral("BackPicture");

// The largest point size a font record holds; a larger one, which no text
// can be laid out in, reads as not set.
constexpr float kMaxFontPoints = 1638.0f;

float fontSize(const QString& text) {
  const float size = leadingSingle(text);
  // A size of 2000 reads as 0, while 1638 itself is kept.
  return size > kMaxFontPoints ? 0.0f : size;
}

QString flagText(std::int16_t flag, bool asTrueFalse) {
  // Any nonzero flag becomes "-1" here, so 1 and -1 are written alike; the plain form below keeps
  // the number.
  if (asTrueFalse) return flag != 0 ? QStringLiteral("-1") : QStringLiteral("0");
  return wholeText(flag);
}

struct FontSection {
  const char* section;
  fontRec* rec;
};

}  // namespace

// With both trailing switches off, a blank color reads as 0 instead of kColorNotSet, and flags are
// written as plain numbers.
const FontRecKeys kManagerFontKeys = {
    "name", "size", "bold", "underLine", "italic", "strikeThrough", "color", false, false,
};

bool isBlank(const QString& text) {
  // Empty text counts as blank, since all_of holds for no characters. Only the space character is
  // accepted, so a tab makes the text not blank.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

std::int32_t leadingLong(const QString& text) {
  try {
    // Val takes the number at the start of the text, so "12abc" gives 12 and "abc" gives 0. CLng
    // throws when the number does not fit 32 bits, and that too ends as 0.
    return vb::CLng(vb::Val(text));
  } catch (const std::exception&) {
    return 0;
  }
}

std::int16_t leadingInteger(const QString& text) {
  try {
    // The range is that of 16 bits: "40000" does not fit and gives 0.
    return vb::CInt(vb::Val(text));
  } catch (const std::exception&) {
    return 0;
  }
}

float leadingSingle(const QString& text) {
  const double value = vb::Val(text);
  // A number beyond the range of a float, such as 1e39, gives 0 and not infinity.
  return std::isfinite(static_cast<float>(value)) ? static_cast<float>(value) : 0.0f;
}

void readLeadingWhenPresent(const QString& key, std::int32_t& target) {
  const QString text = readIni(key);
  // Text made only of spaces is not empty, so it sets the target to 0; readLeadingOr would take
  // its default there.
  if (!text.isEmpty()) target = leadingLong(text);
}

std::int32_t readLeadingOr(const QString& key, std::int32_t whenBlank) {
  const QString text = readIni(key);
  // The default covers blank text only. Text that is present but has no leading number gives 0,
  // not `whenBlank`.
  return isBlank(text) ? whenBlank : leadingLong(text);
}

QString readIni(const QString& key) {
  if (!cini) return QString();
  // `cini` is shared and holds its section, key and default between calls, so all three are set
  // before each read. With an empty default, a missing key cannot be told from an empty value.
  cini->setSection(iniSection);
  cini->setKey(key);
  cini->setDefault(QString());
  return cini->Value();
}

void readIniVar(const QString& key, QString& target) {
  if (!cini) return;
  // Unlike the typed overloads, this one clears the target when the key is missing; only the
  // absence of `cini` leaves it alone.
  target = readIni(key);
}

void readIniVar(const QString& key, std::int16_t& target) {
  convertWhole(key, target, [](const QString& t) { return vb::CInt(t); });
}

void readIniVar(const QString& key, std::int32_t& target) {
  convertWhole(key, target, [](const QString& t) { return vb::CLng(t); });
}

void readIniVar(const QString& key, float& target) {
  convertWhole(key, target, [](const QString& t) { return vb::CSng(t); });
}

void readIniVar(const QString& key, double& target) {
  convertWhole(key, target, [](const QString& t) { return vb::CDbl(t); });
}

void readIniVar(const QString& key, bool& target) {
  convertWhole(key, target, [](const QString& t) {
    const QString word = t.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Text other than the two words must be a number: "-1" is true and "0" is false, while a word
    // such as "yes" makes CDbl throw and the target keeps its value.
    return vb::CDbl(t) != 0;
  });
}

bool writeIni(const QString& key, const QString& value) {
  if (!cini) return false;
  cini->setSection(iniSection);
  cini->setKey(key);
  cini->setValue(value);
  return cini->Success();
}

void loadFontRec(fontRec& rec, const QString& section, const FontRecKeys& keys) {
  // The section stays selected after the call, so a caller that goes on with other keys must set
  // its own again.
  iniSection = section;
  const auto read = [](const char* key) { return readIni(QString::fromLatin1(key)); };
  rec.name = read(keys.name);
  rec.size = fontSize(read(keys.size));
  rec.bold = leadingInteger(read(keys.bold));
  rec.underline = leadingInteger(read(keys.underline));
  rec.italic = leadingInteger(read(keys.italic));
  rec.strikethrough = leadingInteger(read(keys.strikethrough));
  const QString color = read(keys.color);
  // Only with blankColorNotSet does a blank color get the marker. Otherwise it becomes 0, the same
  // as a stored "0".
  rec.color =
      keys.blankColorNotSet && color.trimmed().isEmpty() ? kColorNotSet : leadingLong(color);
}

void loadFontRec(fontRec& rec, const QString& section) {
  loadFontRec(rec, section, kManagerFontKeys);
}

void saveFontRec(const fontRec& rec, const QString& section) {
  saveFontRec(rec, section, kManagerFontKeys);
}

void saveFontRec(const fontRec& rec, const QString& section, const FontRecKeys& keys) {
  iniSection = section;
  const auto write = [](const char* key, const QString& value) {
    writeIni(QString::fromLatin1(key), value);
  };
  write(keys.name, rec.name);
  write(keys.size, sizeText(rec.size));
  write(keys.bold, flagText(rec.bold, keys.flagsAsTrueFalse));
  write(keys.underline, flagText(rec.underline, keys.flagsAsTrueFalse));
  write(keys.italic, flagText(rec.italic, keys.flagsAsTrueFalse));
  write(keys.strikethrough, flagText(rec.strikethrough, keys.flagsAsTrueFalse));
  write(keys.color, wholeText(rec.color));
}

void readViewerLists() {
  using namespace ModPublic;
  for (int i = 1; i <= tableCount(browserTypeCount); ++i) {
    const QString list = readIni(browserTypeKeys[i]);
    // An empty or missing value keeps the list already in the table, so built-in entries survive a
    // file that lacks them.
    if (!list.isEmpty()) browserTypeExts[i] = normalizeExtList(list);
  }
}

void writeViewerLists() {
  using namespace ModPublic;
  for (int i = 1; i <= tableCount(browserTypeCount); ++i) {
    writeIni(browserTypeKeys[i], browserTypeExts[i]);
  }
}

void readBackPicTargets(const QString& word) {
  using namespace ModPublic;
  for (int i = 1; i <= tableCount(backPicTargetCount); ++i) {
    backPicTarget& target = backPicTargets[i];
    // The table entry's name forms both keys: for a name X and the word "BackPicture" they are
    // "UseXBackPicture" and "XBackPictureID". writeBackPicTargets must build them the same way.
    readIniVar(QStringLiteral("Use") + target.name + word, target.use);
    readIniVar(target.name + word + QStringLiteral("ID"), target.pictureID);
  }
}

void writeBackPicTargets(const QString& word) {
  using namespace ModPublic;
  for (int i = 1; i <= tableCount(backPicTargetCount); ++i) {
    const backPicTarget& target = backPicTargets[i];
    writeIni(QStringLiteral("Use") + target.name + word, wholeText(target.use));
    writeIni(target.name + word + QStringLiteral("ID"), wholeText(target.pictureID));
  }
}

void loadSysOptions() {
  using namespace ModPublic;
  // readViewerLists and readBackPicTargets below do not choose a section themselves; they rely on
  // this one still being set.
  iniSection = kSystemOptions;
  readLeadingWhenPresent(QStringLiteral("clzlxCOLOR"), clzlxCOLOR);
  readLeadingWhenPresent(QStringLiteral("cllxCOLOR"), cllxCOLOR);
  readLeadingWhenPresent(QStringLiteral("clnrCOLOR"), clnrCOLOR);
  readLeadingWhenPresent(QStringLiteral("readedCOLOR"), readedCOLOR);
  if (const QString text = readIni(QStringLiteral("regShellEx")); !text.isEmpty()) {
    regShellEx = leadingInteger(text);
  }
  spliterLeft = readLeadingOr(QStringLiteral("spliterLeft"), kDefaultSpliterLeft);

  readViewerLists();
  readBackPicTargets(kBackPictureWord);

  pictureBackColor = readLeadingOr(QStringLiteral("pictureBackColor"), 0);
  readLeadingWhenPresent(QStringLiteral("thumbBackColor"), thumbBackColor);
  readIniVar(QStringLiteral("thumbWidth"), thumbWidth);
  // The check also covers a value that was in the variable before and was not replaced by the
  // read. Widths 10 and 200 are kept, 9 and 201 become 60.
  if (thumbWidth < 10 || thumbWidth > 200) thumbWidth = kDefaultThumbWidth;
  menuBackColor = readLeadingOr(QStringLiteral("menuBackColor"), kDefaultMenuBackColor);
  statusbarBackColor = readLeadingOr(QStringLiteral("statusbarBackColor"), kDefaultBarBackColor);
  toolbarBackColor = readLeadingOr(QStringLiteral("toolbarBackColor"), kDefaultBarBackColor);
  {
    const QString text = readIni(QStringLiteral("toolbarShow"));
    // A missing setting means shown, but a stored "0" is not blank and stays 0.
    toolbarShow = isBlank(text) ? std::int16_t(1) : leadingInteger(text);
  }
  {
    const QString text = readIni(QStringLiteral("showPicBorder"));
    showPicBorder = !isBlank(text) && vb::Val(text) != 0;
  }

  iniSection = kFileTypeZipAssign;
  // Rebuilds the whole table, so a repeated load leaves nothing of the former one. This table
  // starts at index 0, unlike the viewer and picture tables.
  fileTypeZipAssign.assign(kZipTableRoom, zipAssign{});
  int entry = 0;
  for (const char* format : kZipFormats) {
    zipAssign& z = fileTypeZipAssign[entry++];
    z.ext = QString::fromLatin1(format);
    // The format's name is also its key in this section; a format without a stored value gets flag
    // 0.
    z.flag = leadingInteger(readIni(z.ext));
  }
  fileTypeZipCount = static_cast<std::int16_t>(entry);

  const FontSection fonts[] = {
      {"libraryFont", &libraryFont},   {"dirFont", &dirFont},
      {"fileFont", &fileFont},         {"textFont", &textFont},
      {"searchFont", &searchFont},     {"statusbarFont", &statusbarFont},
      {"bookListFont", &bookListFont},
  };
  for (const FontSection& f : fonts) loadFontRec(*f.rec, QString::fromLatin1(f.section));
}

void saveSysOptions() {
  using namespace ModPublic;
  iniSection = kSystemOptions;
  writeViewerLists();
  writeIni(QStringLiteral("clzlxCOLOR"), wholeText(clzlxCOLOR));
  writeIni(QStringLiteral("cllxCOLOR"), wholeText(cllxCOLOR));
  writeIni(QStringLiteral("clnrCOLOR"), wholeText(clnrCOLOR));
  writeIni(QStringLiteral("readedCOLOR"), wholeText(readedCOLOR));
  writeBackPicTargets(kBackPictureWord);

  // The values differ in width, so they are widened to 64 bits to go through one loop.
  const std::pair<const char*, std::int64_t> numbers[] = {
      {"toolbarShow", toolbarShow},
      {"toolbarBackColor", toolbarBackColor},
      {"textBackColor", textBackColor},
      {"fileBackColor", fileBackColor},
      {"libraryBackColor", libraryBackColor},
      {"dirBackColor", dirBackColor},
      {"searchBackColor", searchBackColor},
      {"pictureBackColor", pictureBackColor},
      {"menuBackColor", menuBackColor},
      {"statusbarBackColor", statusbarBackColor},
      {"thumbBackColor", thumbBackColor},
      {"thumbWidth", thumbWidth},
      {"regShellEx", regShellEx},
  };
  for (const auto& [key, value] : numbers) writeIni(QString::fromLatin1(key), wholeText(value));
  // Written as a digit because loadSysOptions reads it with Val, which would find no number in a
  // word such as "True".
  writeIni(QStringLiteral("showPicBorder"),
           showPicBorder ? QStringLiteral("1") : QStringLiteral("0"));

  iniSection = kFileTypeZipAssign;
  // The count and the table are separate globals, so the smaller one bounds the loop; before any
  // table is filled nothing is written.
  const int count = std::min<int>(fileTypeZipCount, static_cast<int>(fileTypeZipAssign.size()));
  for (int i = 0; i < count; ++i) {
    writeIni(fileTypeZipAssign[i].ext, wholeText(fileTypeZipAssign[i].flag));
  }

  const FontSection fonts[] = {
      {"libraryFont", &libraryFont},     {"dirFont", &dirFont},       {"fileFont", &fileFont},
      {"bookListFont", &bookListFont},   {"searchFont", &searchFont}, {"textFont", &textFont},
      {"statusbarFont", &statusbarFont},
  };
  // Each call selects its own section, so `iniSection` ends up naming the last font here and not
  // kSystemOptions.
  for (const FontSection& f : fonts) saveFontRec(*f.rec, QString::fromLatin1(f.section));
}

}  // namespace Modini
