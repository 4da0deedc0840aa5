/*
 * Moves the browser's settings between the ini file and the globals, opener, splitter and controls
 * that hold them at run time. Window-wide keys lie in systemOptions, while each library has a
 * section for the window's place, the tree pane's width and the book last read. The read and write
 * helpers take no section, so Modini::iniSection must be set before their first key. getIni reads
 * the window options first, because they name the library whose section comes next; saveSettings
 * writes the same groups as one batch. View options are read one key at a time, so a bad value
 * there costs only itself.
 */
#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <functional>
#include <utility>

#include "browser/browser_settings.h"
#include "browser/library_opener.h"
#include "browser/modinib.h"
#include "browser/splitter_bar.h"
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini_rules.h"
#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/profile/profile.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/colorref.h"
#include "study/mod_rest_time.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace vb = platform::vb;

namespace {

const QString kSystemOptions = QStringLiteral("systemOptions");
// Smallest window width and height accepted on loading. At 1,440 twips to the inch this is a
// little over two inches, or 200 pixels at 96 dpi.
constexpr std::int32_t kMinFormTwips = 3000;
constexpr int kDefaultTreePaneWidth = 200;
constexpr std::int32_t kDefaultWSleep = 6;
constexpr float kDefaultSplitterWidth = 10.0f;
constexpr std::int32_t kDefaultMenuBackColor = 0xFFFF80;
constexpr std::int32_t kDefaultBarBackColor = 0xEC93BD;
constexpr std::int32_t kDefaultThumbWidth = 60;
constexpr std::int32_t kMinThumbWidth = 10;
constexpr std::int32_t kMaxThumbWidth = 200;
// Hex digits of the path's digest in a library's section name.
constexpr int kSectionDigestLength = 12;

QString read(const char* key) {
  return Modini::readIni(QString::fromLatin1(key));
}

void write(const char* key, const QString& value) {
  Modini::writeIni(QString::fromLatin1(key), value);
}

// Settings of 16 and 32 bits widen to this overload without loss.
void write(const char* key, std::int64_t value) {
  write(key, QString::number(value));
}

// A single in decimal, with "." in every locale and no point when whole.
QString singleText(float value) {
  // Seven significant digits hide the noise of widening to double: 0.1f is about 0.10000000149 as
  // a double and is written as "0.1", and 1.0f as "1".
  return QString::number(static_cast<double>(value), 'g', 7);
}

// A key whose leading number decides: 0 (or none) gives `otherwise`, any
// other takes the value converted as a whole, which throws when the text is
// not a number as a whole ("5abc").
template <class T, class Convert>
T wholeUnlessZero(const char* key, T otherwise, Convert convert) {
  // With "0" or an empty text `convert` is not called. "2.5" passes Val and is then converted in
  // full; "5abc" also passes, with 5, but makes the conversion throw.
  const QString text = read(key);
  return vb::Val(text) == 0 ? otherwise : convert(text);
}

// Whether a text begins with a number that Val reads: a colour stored as
// "abc" is taken as not stored.
bool beginsWithNumber(const QString& text) {
  // Accepts " 12", "-.5" and "&H1F", and refuses "." and "&HG". Being static, the pattern is
  // compiled once.
  static const QRegularExpression number(
      QStringLiteral(R"(^\s*[+-]?(\d|\.\d|&[HhOo][0-9A-Fa-f]))"));
  return number.match(text).hasMatch();
}

// A back colour: the leading number of the stored text, or `control`'s own
// colour when the text is blank or holds no number.
std::int32_t colour(const char* key, std::int32_t control) {
  // A stored "0" counts as a colour here, so black can be kept; only a text without a number falls
  // back to `control`.
  const QString text = read(key);
  return beginsWithNumber(text) ? Modini::leadingLong(text) : control;
}

platform::ui::ColorRef listBackColor(const QWidget& list) {
  // Base is the palette role with which item views fill their background; the result has the same
  // integer form as the stored colours.
  return platform::ui::colorRefFromColor(list.palette().color(QPalette::Base));
}

// Runs one key's reading or writing; its failure skips it alone.
void keyByKey(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception&) {
    // the next key is read or written all the same
  }
}

// `record` points at the global itself, so loading fills it in place, and its address tells
// loadViewOptions which font it has.
struct FontSection {
  const char* section;
  Modini::fontRec* record;
};

// The font sections in the order they are read and written.
std::array<FontSection, 7> fontSections() {
  // Reading and saving share this table, so a section name cannot differ between the two.
  return {{
      {"libTreeViewFont", &Modini::libraryFont},
      {"bookListViewFont", &Modini::fileFont},
      {"textBrowserFont", &Modini::textFont},
      {"fullTextBrowserFont", &Modini::bookTextFont},
      {"searchListViewFont", &Modini::searchFont},
      {"bookmarkListViewFont", &Modinib::bookmarkFont},
      {"statusBarFont", &Modini::statusbarFont},
  }};
}

}  // namespace

BrowserSettings::BrowserSettings(LibraryOpener& opener, SplitterBar& splitter,
                                 const Controls& controls, Window window)
    : m_opener(opener), m_splitter(splitter), m_controls(controls), m_window(std::move(window)) {}

// With `onlyLibrary` the opener keeps its current path; reading the window options again would put
// back the path stored under myDBName. The view options are read in both cases.
void BrowserSettings::getIni(bool onlyLibrary) {
  try {
    // Has to come first: it sets the path by which readLibrarySection finds its section.
    if (!onlyLibrary) readWindowOptions();
    readLibrarySection();
    loadViewOptions();
  } catch (const std::exception& e) {
    m_window.showmsg(platform::formatFailure(QStringLiteral("getIni"), e), 2);
  }
}

// The conversions here are not guarded one by one. A text such as "5abc" for wSleep throws to
// getIni, which reports it and reads nothing further; values set before it stay.
void BrowserSettings::readWindowOptions() {
  Modini::iniSection = kSystemOptions;
  const QString stored = read("myDBName").trimmed();
  // An empty text stays empty rather than being looked up as a file.
  m_opener.setCurrLibPath(stored.isEmpty() ? QString() : ModPublic::findAppFile(stored));
  m_opener.setTableNames(read("myTabName").trimmed(), read("myNRTabName").trimmed());
  m_opener.setWorkPath(read("currWorkPath"));
  const auto single = [](const QString& t) { return vb::CSng(t); };
  // m_textScale is the copy writeWindowOptions saves, so changing ModPublic::ddScale alone does
  // not reach the file.
  m_textScale = wholeUnlessZero("ddScale", 1.0f, single);
  ModPublic::ddScale = m_textScale;
  ModPublic::wSleep =
      wholeUnlessZero("wSleep", kDefaultWSleep, [](const QString& t) { return vb::CLng(t); });
  const QString explain = read("explainPath");
  // "data" is appended as it is, so appPath has to end in a separator.
  ModPublic::explainPath =
      explain.isEmpty() ? platform::locations::appPath() + QStringLiteral("data") : explain;
  ModPublic::explainMode =
      wholeUnlessZero("ExplainMode", std::int16_t(0), [](const QString& t) { return vb::CInt(t); });
  // Type and size are taken only above 0; otherwise the value already in Modinib stands.
  if (const std::int32_t type = Modini::leadingLong(read("currIconType")); type > 0) {
    Modinib::currIconType = type;
  }
  if (const std::int32_t size = Modini::leadingLong(read("currIconSize")); size > 0) {
    Modinib::currIconSize = size;
  }
  ModPublic::textWinBackPicFile = read("TextWinBackPicFile");
  ModPublic::textWinBackPicStretch = vb::Val(read("TextWinBackPicStretch")) != 0;
  // At 0 or below, BrowserMediaShow::setBackPic returns at once and the background stays as it is.
  ModPublic::textWinBackPicShowTime = Modini::leadingLong(read("TextWinBackPicSHowTime"));
  m_splitter.setComResizeMinWidth(
      wholeUnlessZero("comResizeMinWidth", kDefaultSplitterWidth, single));
  // For these four a 0 means not stored and leaves the colour already set.
  for (const auto& [key, colourOf] :
       {std::pair{"clzlxCOLOR", &Modini::clzlxCOLOR}, std::pair{"cllxCOLOR", &Modini::cllxCOLOR},
        std::pair{"clnrCOLOR", &Modini::clnrCOLOR},
        std::pair{"readedCOLOR", &Modini::readedCOLOR}}) {
    if (const std::int32_t stored = Modini::leadingLong(read(key)); stored != 0) {
      *colourOf = stored;
    }
  }
}

// The open library's section: the window's place (kept on the screen and
// at least 3,000 twips each way) and the tree pane's width, which must be
// above 0 and at most half the window's inner width, else 200.
QString BrowserSettings::librarySection(const QString& path) {
  // The digest of the absolute path keeps libraries of the same title in different folders apart.
  // A title "Books" gives "Books_" and the first 12 of the 40 hex digits. The path has to be made
  // absolute first, or one library would get several sections depending on the working folder.
  if (path.isEmpty()) return QString();
  const QByteArray where = QFileInfo(path).absoluteFilePath().toUtf8();
  const QByteArray digest = QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex();
  return clsFilePath().getFileTitleName(path) + QLatin1Char('_') +
         QString::fromLatin1(digest.left(kSectionDigestLength));
}

// Prefers the library's own section and falls back to one named by the bare title when only that
// exists. Saving uses librarySection alone, so after the first save the own section is found and
// the bare one no longer read.
QString BrowserSettings::librarySectionToRead(const QString& path) {
  const QString own = librarySection(path);
  if (!cini) return own;
  QStringList sections;
  try {
    sections = platform::profile::sectionNames(cini->path());
  } catch (const std::exception&) {
    // Without the list of sections there is nothing to choose from, so the own name is used.
    return own;
  }
  const QString byTitle = clsFilePath().getFileTitleName(path);
  if (!sections.contains(own, Qt::CaseInsensitive) &&
      sections.contains(byTitle, Qt::CaseInsensitive))
    return byTitle;
  return own;
}

void BrowserSettings::readLibrarySection() {
  const QString section = librarySectionToRead(m_opener.currLibPath());
  if (cini) {
    cini->setSection(section);
    // Before the pane's width is checked below, as the limit is half of the width the window has
    // after this call.
    cini->LoadFormPosition(&m_controls.window, kMinFormTwips, kMinFormTwips);
  }
  Modini::iniSection = section;
  const std::int32_t width = Modini::leadingLong(read("tvwDialogWidth"));
  QWidget& pane = m_controls.treePane;
  // In a window 1,000 wide a stored 500 is taken, while 501, 0 and a negative number give 200.
  pane.resize(width > 0 && width <= m_controls.window.width() / 2 ? width : kDefaultTreePaneWidth,
              pane.height());
}

void BrowserSettings::loadViewOptions() {
  // readLibrarySection left the library's section set, so it is changed back before the first key.
  Modini::iniSection = kSystemOptions;
  keyByKey([] {
    const QString text = read("showPicBorder");
    Modini::showPicBorder = !Modini::isBlank(text) && vb::Val(text) != 0;
  });
  // Each entry names a key, the global it fills and the colour to use when none is stored. The
  // controls' colours are fetched here, before any key is read. The two text keys share the text
  // box's colour, and pictures fall back to 0, black.
  const std::pair<const char*, std::pair<std::int32_t*, std::int32_t>> colours[] = {
      {"libTreeViewBackColor",
       {&Modini::libraryBackColor, ModPublic::getTvwBackColor(m_controls.tree)}},
      {"bookListViewBackColor", {&Modini::fileBackColor, listBackColor(m_controls.bookList)}},
      {"searchListViewBackColor", {&Modini::searchBackColor, listBackColor(m_controls.searchList)}},
      {"bookmarkListViewBackColor",
       {&Modinib::bookmarkBackColor, listBackColor(m_controls.bookmarkList)}},
      {"textBrowserBackColor", {&Modini::textBackColor, m_controls.text.BackColor()}},
      {"fullTextBrowserBackColor", {&Modini::bookTextBackColor, m_controls.text.BackColor()}},
      {"pictureBrowserBackColor", {&Modini::pictureBackColor, 0}},
  };
  for (const auto& entry : colours) {
    keyByKey([&entry] { *entry.second.first = colour(entry.first, entry.second.second); });
  }
  // The limits are included: 10 and 200 stay, 9 and 201 become 60. The key is the one under which
  // saveViewOptions writes this width.
  keyByKey([] {
    Modini::readLeadingWhenPresent(QStringLiteral("thumbBackColor"), Modini::thumbWidth);
    if (Modini::thumbWidth < kMinThumbWidth || Modini::thumbWidth > kMaxThumbWidth) {
      Modini::thumbWidth = kDefaultThumbWidth;
    }
  });
  keyByKey([] { Modini::menuBackColor = colour("menuBackColor", kDefaultMenuBackColor); });
  keyByKey([] { Modini::statusbarBackColor = colour("statusBarBackColor", kDefaultBarBackColor); });
  keyByKey([] { Modini::toolbarBackColor = colour("toolbarBackColor", kDefaultBarBackColor); });
  keyByKey([] {
    const QString text = read("toolbarShow");
    // A blank text means the toolbar shows; a stored 0 is kept as 0.
    ModPublic::toolbarShow = Modini::isBlank(text) ? std::int16_t(1) : Modini::leadingInteger(text);
  });
  for (const FontSection& font : fontSections()) {
    keyByKey([&] { Modinib::loadFontRec(*font.record, QString::fromLatin1(font.section)); });
    if (font.record == &Modini::textFont || font.record == &Modini::bookTextFont) {
      // Outside the guard above, so a text font whose section failed to load can still get the
      // text box's colour, provided its own is not set.
      if (font.record->color == Modini::kColorNotSet)
        font.record->color = m_controls.text.SelColor();
    }
  }
}

// The keys go to the file in one replace, so saving them costs one disk
// flush, not one per key.
void BrowserSettings::saveSettings() {
  // Opened before the first write, so that the writes below are gathered in it until commit.
  platform::profile::WriteBatch batch;
  keyByKey([] { ModRestTime::saveRestTime(); });
  // Each group has its own guard: a failure skips the rest of that group, and the next one is
  // still written.
  keyByKey([this] { writeWindowOptions(); });
  keyByKey([this] { writeLibrarySection(); });
  keyByKey([this] { saveViewOptions(); });
  // Has to be last. Guarded as well, so a file that cannot be written does not throw into the
  // caller.
  keyByKey([&batch] { batch.commit(); });
}

// The key names have to match those in readWindowOptions, or a setting would be saved and not
// found again.
void BrowserSettings::writeWindowOptions() {
  Modini::iniSection = kSystemOptions;
  write("myDBName", m_opener.currLibPath());
  write("myTabName", m_opener.treeTabName());
  write("myNRTabName", m_opener.nrTabName());
  write("currWorkPath", m_opener.workPath());
  write("ddScale", singleText(m_textScale));
  write("wSleep", ModPublic::wSleep);
  write("ExplainMode", ModPublic::explainMode);
  write("ExplainPath", ModPublic::explainPath);
  write("currIconType", Modinib::currIconType);
  write("currIconSize", Modinib::currIconSize);
  write("TextWinBackPicFile", ModPublic::textWinBackPicFile);
  write("TextWinBackPicStretch",
        ModPublic::textWinBackPicStretch ? QStringLiteral("1") : QStringLiteral("0"));
  write("TextWinBackPicSHowTime", ModPublic::textWinBackPicShowTime);
  write("comResizeMinWidth", singleText(m_splitter.comResizeMinWidth()));
  write("clzlxCOLOR", Modini::clzlxCOLOR);
  write("cllxCOLOR", Modini::cllxCOLOR);
  write("clnrCOLOR", Modini::clnrCOLOR);
  write("readedCOLOR", Modini::readedCOLOR);
}

// With a node selected, its key and the reading place in its book.
void BrowserSettings::writeLibrarySection() {
  // The section by path, even when the settings were read from one named by the title.
  const QString section = librarySection(m_opener.currLibPath());
  if (cini) {
    // cini and the write helper keep separate sections, so both are set; without cini only the
    // window's place is left out.
    cini->setSection(section);
    cini->SaveFormPosition(&m_controls.window);
  }
  Modini::iniSection = section;
  write("tvwDialogWidth", m_controls.treePane.width());
  // Key and position are written together, as the position means something only in that book. With
  // no node selected, both keep what an earlier save stored.
  if (const platform::ui::TreeNode* node = m_controls.tree.selectedNode()) {
    write("currBookID", node->key());
    write("bookPos", m_window.readPos());
  }
}

void BrowserSettings::saveViewOptions() {
  Modinib::saveSysOptionKeys();
  // Set after saveSysOptionKeys, so the keys below go to systemOptions whatever section that call
  // leaves.
  Modini::iniSection = kSystemOptions;
  write("showPicBorder", Modini::showPicBorder ? QStringLiteral("1") : QStringLiteral("0"));
  write("regShellEx", Modini::regShellEx);
  write("toolbarShow", ModPublic::toolbarShow);
  write("toolbarBackColor", Modini::toolbarBackColor);
  write("libTreeViewBackColor", Modini::libraryBackColor);
  write("bookListViewBackColor", Modini::fileBackColor);
  write("textBrowserBackColor", Modini::textBackColor);
  write("fullTextBrowserBackColor", Modini::bookTextBackColor);
  write("searchListViewBackColor", Modini::searchBackColor);
  write("bookmarkListViewBackColor", Modinib::bookmarkBackColor);
  write("pictureBrowserBackColor", Modini::pictureBackColor);
  write("thumbBackColor", Modini::thumbWidth);
  write("menuBackColor", Modini::menuBackColor);
  write("statusBarBackColor", Modini::statusbarBackColor);
  for (const FontSection& font : fontSections()) {
    // Guarded one by one, so a font that cannot be saved does not stop those after it.
    keyByKey([&] { Modinib::saveFontRec(*font.record, QString::fromLatin1(font.section)); });
  }
}

}  // namespace browser
