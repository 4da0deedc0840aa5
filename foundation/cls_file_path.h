#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/error.h"

class QFont;
namespace platform::ui {
class ComboBox;
class ListBox;
}  // namespace platform::ui
class cInifile;

// A window's common dialog, which keeps its values between uses: the file
// name of its last answer (offered again by `clsFilePath::getAfile` when a
// later use starts in a folder), and the font and colour its font and colour
// dialogs open with and last answered. Flags are VB Booleans (0 or -1).
struct CommonDialog {
  QString FileName;
  QString DialogTitle;
  QString FontName;
  float FontSize = 0;
  std::int16_t FontBold = 0;
  std::int16_t FontItalic = 0;
  std::int16_t FontUnderline = 0;
  std::int16_t FontStrikethru = 0;
  std::int32_t Color = 0;  // COLORREF

  // The font dialog with its effects (underline, strikethrough, colour),
  // opened with the values above; on OK they take the answer. False on
  // Cancel, the values left as they were.
  bool ShowFont();
  // The colour dialog opened with Color, which takes the answer on OK.
  bool ShowColor();
};

// The system's toolkit object for files and folders: names of paths, listings,
// changes on disk, file reading and writing with text encodings, sorting of
// file names, library recognition and small text services. One class whose
// members are split over several source files by topic; each section below
// names the file that holds its members.
class clsFilePath {
 public:
  clsFilePath();
  ~clsFilePath();

  // Why the last change on disk or file read that failed did so, as "label:
  // path: reason"; cleared when a later one succeeds. An object serves one
  // thread at a time.
  QString lastError() const { return m_failure.text(); }

  // ---------------------------------------------------------------------
  // Paths, names and file operations            (cls_file_path_names.cpp,
  //                                               cls_file_path_ops.cpp)
  // ---------------------------------------------------------------------

  // Paths use "/". Names compare exactly; extensions compare without case.
  // Lists come back through a QStringList used from index 1 (index 0 is a
  // placeholder) so that counts and indexes read as n and 1..n; with a count
  // of 0 the list's content is not defined. Every member but `filesize`
  // traps its own failures and answers its failure value (false, 0, "").

  // Names of paths: text only, except the last two, which look at the disk.
  QString justPath(const QString& path) const;
  QString GetFileName(const QString& FileName) const;
  QString getFilePathName(const QString& fname) const;
  QString getFileExtName(const QString& fname) const;
  QString getFileTitleName(const QString& fname2, bool killnum = false) const;
  // The mount root of the volume holding `fname` (with a trailing "/"), the
  // counterpart of a drive root; "" when no part of the path exists.
  QString getFnameDrivePath(const QString& fname) const;
  QString parentPath(const QString& path) const;

  // Existence and attributes. The attribute word is the Windows one made from
  // the file's state: 0x10 folder, 0x20 file, 0x01 read-only (the owner
  // cannot write), 0x02 hidden (a dot name); -1 when nothing is there.
  bool fileExist(const QString& fname) const;
  bool pathExist(const QString& fname) const;
  bool fileOrPathExist(const QString& fname) const;
  bool pathIsNull(const QString& path) const;
  qint32 getFileAttr(const QString& fname) const;

  // Listing, counting and sizes. Listings hold regular files and folders only
  // and never follow symbolic links. The `QString&` forms write the folder,
  // without its trailing "/", back into the caller's variable.
  int getAllFnameInPath(const QString& path, const QString& gs, QStringList& fname,
                        bool keepPath = true) const;
  int AllFiles(QString& fullPath, QStringList& fname, bool fullpathname = false) const;
  int AllFiles(const QString& fullPath, QStringList& fname, bool fullpathname = false) const;
  int getAllPathInPath(QString& fullPath, QStringList& pname, bool fullpathname = false) const;
  int getAllPathInPath(const QString& fullPath, QStringList& pname,
                       bool fullpathname = false) const;
  int subFilecount(const QString& path) const;
  int subPathCount(const QString& path) const;
  int pathTotalsubFiles(const QString& path) const;
  int pathTotalsubPaths(const QString& path) const;
  double pathTotalSize(const QString& path) const;
  // Throws platform::Error when the file is missing or too long for 32 bits.
  qint32 filesize(const QString& fname) const;

  // File and folder operations. A rename or move never replaces an existing
  // file or folder; `force` deletes read-only items too.
  bool createNullFile(const QString& fname) const;
  bool createFilex(const QString& fname) const;
  bool createPath(const QString& path) const;
  bool delFile(const QString& fname, bool force = true) const;
  bool deletePath(QString& path, bool force = true) const;
  bool deletePath(const QString& path, bool force = true) const;
  bool copyFile(const QString& oldfname, const QString& newfname, bool overwritefiles = true) const;
  bool copyPath(const QString& orgpath, const QString& newpath1, bool overwritefiles = true) const;
  bool moveFileToPath(const QString& fname, const QString& path1) const;
  bool movePath(const QString& olddir, const QString& newdir) const;
  bool renameFile(const QString& oldfname, const QString& newfname) const;
  bool renamePath(const QString& olddir, const QString& newdir) const;

  // Database field values that may be Null.
  qint32 convTnum(const QVariant& s) const;
  QString convTx(const QVariant& s) const;

  // ---------------------------------------------------------------------
  // File-name sorting and new names              (cls_file_path_sort.cpp)
  // ---------------------------------------------------------------------

  // The sorts reorder the names at indexes 1..n of the list in place, by the
  // title of each name (its last component without the extension) or by the
  // file's times; index 0 and indexes above n are left alone. They let
  // pending window messages run after each pass. A name sort that meets an
  // error (fewer than n names, a title that is no number) stops where it is.
  void sortfnamesByStr(QStringList& fs, int n) const;
  void sortfnamesByChnStr(QStringList& fs, int n) const;
  void sortfnamesByNum(QStringList& fs, int n) const;
  void sortfnames3(QStringList& fs, int n, const QString& sp = QString()) const;
  // False, with the list unchanged, when it holds fewer than n names.
  bool sortfnamesByCreateDate(QStringList& fname, int n) const;
  bool sortfnamesByWriteDate(QStringList& fname, int n) const;

  // A free name beside `fname`: its title without a number prefix followed by
  // a counter of at least `nCount` digits; `fname` itself when it is free.
  QString getNewFileNameByNum(const QString& fname, int nCount = 2) const;
  // Copies `fname` to the first free "<title>NN.bak" beside it; "" when none.
  QString backupFile(const QString& fname) const;

  // ---------------------------------------------------------------------
  // Temporary files, shortcuts and shell opening (cls_file_path_links.cpp)
  // ---------------------------------------------------------------------

  // The link string of a shortcut file: for ".lnk" the target, one NUL and the
  // working folder (the NUL is always there); for ".url" the address; "" for
  // other files and damaged shortcuts. The extension compares without case.
  QString getPathLink(const QString& path) const;
  // Splits a link string at its first NUL: the target is answered, the
  // working folder goes to `wpath` ("" without a NUL).
  QString getLinkPath(const QString& link, QString& wpath) const;

  // Temporary files                              (cls_file_path_temp.cpp)
  // A file name in the program's temporary folder (not created); "" when the
  // folder cannot be made. With a title: "<title>.<format>", each made one
  // safe name component, the format kept as it is ("Report." for an empty
  // one). Without: the object's next rotating name "tmp4301.<format>" to
  // "tmp4330.<format>" (the format trimmed, "dat" when empty). Callers write
  // these files owner-only (platform::locations::makeOwnerOnly).
  QString tmpFileName(const QString& gs, const QString& btname = QString());
  // Deletes every file directly in the temporary folder, read-only ones too;
  // subfolders stay.
  void clearTmpPath() const;
  // The text holds "http:" in any letter case.
  bool isURL(const QString& path) const;
  // The system's temporary folder without a trailing "/".
  QString getSystemTmpPath() const;
  // A new empty file of a unique name in the system's temporary folder,
  // owner-only; "." and `gs` are added to the name answered (not to the file
  // made) when `gs` is not empty. "" on failure.
  QString GetTempFile(const QString& gs, const QString& Prefix = QString()) const;

  // Shell opening                                (cls_file_path_temp.cpp)
  // Results keep the shell's convention, success above 32: 33 when the
  // desktop took the file, 2 when it does not exist, 31 when no program
  // takes it, 0 on an error.
  // Writes `ss` to the next rotating "txt" temporary file and opens it.
  double shellShowText(const QString& ss);
  // Opens `fname` with the desktop's program for it, as one argument. A
  // relative name is found in the working folder `wpath`; without one the
  // file's own folder is the working folder. `hwnd` is the owner window.
  double shellShowFile(const QString& fname, const QString& wpath = QString(),
                       qint32 hwnd = 0) const;

  // ---------------------------------------------------------------------
  // Histories, lists and file dialogs            (cls_file_path_lists.cpp,
  //                                               common_dialog.cpp)
  // ---------------------------------------------------------------------

  // Entries compare exactly, with case. A history is kept in a settings
  // section as "itemCount", "currItem" and "item1".."itemN". Each member
  // answers as its comment says and 0 where nothing else is stated.

  // Clears the box and loads the section's entries (empty ones skipped) and,
  // when any count was stored, its shown text. Only "item" keys the section
  // holds are read, whatever the count says.
  qint32 comboLoadFromIni(platform::ui::ComboBox& cmb, cInifile& cini,
                          const QString& secname) const;
  qint32 comboSaveToIni(platform::ui::ComboBox& cmb, cInifile& cini, const QString& secname) const;
  // Finds or adds `ss` and answers its index, also kept in the box's Tag. A
  // full list (`maxNum` entries; 0 or less: never full) overwrites the entry
  // after the selected one, wrapping to the first.
  qint32 comboAddItem(platform::ui::ComboBox& cmb, const QString& ss, qint16 maxNum = 0,
                      qint32 id = 0) const;
  // Removes the last entry equal to `ss`; its index, 0 when none.
  qint32 comboRemoveItem(platform::ui::ComboBox& cmb, const QString& ss) const;
  qint32 getItemDatafromCombo(platform::ui::ComboBox& cmb, const QString& bt) const;
  // The index of the entry `ss`, added when missing.
  qint32 listboxAddItem(platform::ui::ListBox& List1, const QString& ss) const;
  // The entries as ANSI lines ending in CR LF; the file is replaced
  // atomically, so a failure keeps the old list.
  qint32 comboSaveToFile(platform::ui::ComboBox& cmb, const QString& fname) const;
  // Adds every line of the ANSI file (empty ones too) at the end; a missing
  // file is created empty.
  qint32 comboLoadFromFile(platform::ui::ComboBox& cmb, const QString& fname) const;
  // Asks for a file through the prompter's open (`openit`) or save dialog;
  // the answer trimmed, "" on cancel or error. `flter` is in the form
  // "desc|pattern|..."; its default extension (three characters after its
  // first ".", "mdb" without a ".") is added to a name without one. An
  // `initpath` naming a file opens its folder with its title; a folder opens
  // with the dialog's last file name. The open answer must exist. The save
  // answer, once its extension is added, is checked for an existing file: the
  // user is asked whether to replace it, and No answers "" (not while a
  // foundation::OwnReplaceQuestion lives: its command asks its own question).
  QString getAfile(CommonDialog& cmg, const QString& Title, bool openit,
                   const QString& initpath = QString(), const QString& flter = QString()) const;
  // The colour dialog of `c` titled `Title`, opened with `clr`; true and
  // `clr` the answer on OK, false and `clr` unchanged on Cancel.
  bool setColor(CommonDialog& c, const QString& Title, std::int32_t& clr) const;
  // The font dialog of `c` titled `Title`, opened with `fontobj` and `clr`;
  // true and both the answer on OK, false and both unchanged on Cancel.
  bool setfont(CommonDialog& c, const QString& Title, QFont& fontobj, std::int32_t& clr) const;

  // ---------------------------------------------------------------------
  // File reading and writing, text encodings     (cls_file_path_io.cpp)
  // ---------------------------------------------------------------------

  // Byte buffers are filled from element 0; file positions are 1-based. No
  // member shows or logs anything: each traps its failures and answers its
  // failure value (0, an empty text, false or an empty buffer). Files are
  // replaced atomically, so a failed save leaves the old file as it was; a
  // save onto a symbolic link replaces the link and never writes through it.

  // The whole file into `b`; its length, 0 when missing, empty, unreadable or
  // longer than 2 GiB - 1 (`b` is then left as it was).
  int loadBinFile(const QString& fname, QByteArray& b) const;
  // 1 when the file now holds exactly `nr`; 0 (old file kept) on failure or
  // when `nr` is empty.
  int saveBinFile(const QString& fname, const QByteArray& nr) const;
  // Up to `l` bytes from position `spos` (0 or less becomes 1) into `b`; the
  // number read. A start at or after the last byte reads nothing and leaves
  // `b` as it was.
  int loadBinFileSegment(const QString& fname, QByteArray& b, int& spos, int l) const;
  // Writes `nr` at position `spos` (0 or less becomes 1) in place, creating a
  // missing file; the file may grow and is never shortened. 1, or 0.
  int saveBinFileSegment(const QString& fname, const QByteArray& nr, int& spos) const;
  // The file as little-endian 32-bit integers in elements 0 to length / 4 (the
  // bytes past the end read as 0); answers length / 4.
  int loadBinFileLong(const QString& fname, std::vector<int>& b) const;
  // Random bytes into elements 1 to `nn` (to the last element when `nn` is 0);
  // element 0 is never written.
  void rndBinData(QByteArray& b, int nn = 0) const;

  // The file's bytes read as ANSI text; empty when missing or empty.
  QString loadTxtFile(const QString& fname) const;
  // The file read with UTF-16 and UTF-8 detection (binIsUnicode, binIsUTF8).
  QString loadTxtFileWithConv(const QString& fname) const;
  // The ANSI bytes loadTxtFileWithConv reads as its text, before decoding.
  QByteArray loadTxtBytesWithConv(const QString& fname) const;
  // The text loadTxtFileWithConv reads, as UTF-8 (encodeAnsi of it).
  QByteArray loadTxtUtf8WithConv(const QString& fname) const;
  // The lines of an ANSI text file (ended by CR LF or a lone CR), trimmed of
  // spaces, blank ones dropped, into elements 1 to n of `s`; answers n. A
  // missing file answers 0 and leaves `s` as it was.
  int loadTxtListFile(const QString& fname, QStringList& s) const;
  // Writes s(1) to s(ns), each followed by CR LF, in ANSI. 1, or 0.
  int saveTxtListFile(const QString& fname, const QStringList& s, int ns) const;
  // Writes `s` followed by CR LF in ANSI. 1, or 0.
  int saveTxtFile(const QString& fname, const QString& s) const;
  // The visible text of an HTML file's body, lines ending in CR LF. Scripts are
  // not run and nothing is fetched from the network.
  QString loadHtmToTxt(const QString& fname) const;
  // The texts of the folder's files of type `gs`, each under a numbered
  // heading "《i》title" and set apart by blank lines.
  QString getAllNRInPath(const QString& path, const QString& gs) const;

  // UTF-16 mark FF FE at the start (buffers of 11 bytes and more). The bytes
  // FF FE later in a text are text ("\u00FF\u00FE" in Latin-1), never a mark.
  bool binIsUnicode(const QByteArray& b) const;
  // The UTF-8 heuristic over the first 1,001 bytes: mostly three-byte leads.
  bool binIsUTF8(const QByteArray& b) const;
  // UTF-8 mark EF BB BF at any of the first 491 positions.
  bool binIsUTF8_3(const QByteArray& b) const;
  // UTF-16 LE units, the first (the mark) dropped, to ANSI; the new length.
  int unicode2ANSI(QByteArray& b) const;
  // UTF-8 bytes up to the first zero byte to ANSI; the new length.
  int UTF82ANSI(QByteArray& b) const;
  // The UTF-16 LE bytes of the UTF-8 text in `sData` (up to its first zero).
  QByteArray DecodeToBytes(const QByteArray& sData) const;
  // The UTF-8 bytes of `sData`.
  QByteArray EncodeToBytes(const QString& sData) const;
  // ANSI width (1 per ASCII character, 2 per other character) and cuts by it
  // that never split a character.
  int ddStrlen(const QString& tstr) const;
  QString ddStrLeft(const QString& str5, int len5) const;
  QString ddStrRight(const QString& str5, int len5) const;

  // ---------------------------------------------------------------------
  // Text helpers                                 (cls_file_path_text.cpp)
  // ---------------------------------------------------------------------

  // Every character is a blank, an ideographic space or NUL (a tab is not).
  bool isNullLine(const QString& ss) const;
  // The file's lines that are not blank, each followed by CR LF.
  QString delAllSpaceLines(const QString& fname) const;
  // Appends `ss` and CR LF to an ANSI text file, creating it when missing.
  bool appendToTxtFile(const QString& fname, const QString& ss) const;
  bool add2TxtFile(const QString& fname, const QString& ss) const;
  // The whole ANSI text file; a missing file is created empty.
  QString getFromTxtFile(const QString& fname) const;
  // Sizes in kilobytes or megabytes, rounded up: 1025 bytes give "2K".
  QString lenKstr(int n, bool onlyNum = false) const;
  QString lenKstrDbl(double n, bool onlyNum = false) const;
  QString lenMstr(int n, bool onlyNum = false) const;
  // Gives the file the extension `newext`; dots inside its title become "_".
  bool changeFileExt(const QString& fname, const QString& newext) const;
  // Chinese numerals: membership, replacement of the numeral span of a title,
  // and conversions both ways.
  bool isChineseNum(const QString& ss) const;
  QString replaceChineseNUm(const QString& ss) const;
  QString ChineseNumToNum2(const QString& ss) const;
  QString ChineseNumToNum(const QString& ss) const;
  // Throws platform::Error when `number` holds a character that is no digit
  // in its integer part.
  QString NumToChineseNum(const QString& number) const;
  // The word at position `p` (1-based); `p` is moved to the word's start.
  QString getWordByPos(const QString& ss, int& p) const;
  // Decodes %-escaped UTF-8 text; empty on a malformed escape.
  QString convHtmString2unicode(const QString& hs) const;
  bool isUTF8Str(const QString& ss) const;
  // The path compacted ("..." in place of a middle part) to fit `w` twips less
  // the window's drawing width, measured in the window's font.
  QString shortedFileName(const QFont& font, int drawWidth, const QString& src, int w) const;
  QString hzsFirstCode(const QString& hzs) const;
  // Upper bounds; 0 for an array without elements.
  int uboundL(const std::vector<int>& ff) const;
  int uboundB(const QByteArray& ff) const;

  // ---------------------------------------------------------------------
  // Shortcut files written for link books   (cls_file_path_shortcut_write.cpp)
  // ---------------------------------------------------------------------

  // Writes a link string as a shortcut file: a shell shortcut for the format
  // "link" or "lnk" (target and working folder split at the first NUL), an
  // internet shortcut for "url"; another format writes nothing and answers
  // true. The file name must end in ".lnk" or ".url" accordingly.
  bool createPathLink(const QString& path, const QString& gs, const QString& link) const;

  // ---------------------------------------------------------------------
  // Name scrambling                              (cls_file_path_code.cpp)
  // ---------------------------------------------------------------------

  // A short text scrambled into decimal digits (8 per ANSI byte), different at
  // each call; Decode gives the text back, or an empty text for digits that no
  // coding produced.
  QString Encode(const QString& s) const;
  QString Decode(const QString& ss) const;
  // Scrambles the elements in place; a second call restores them. False for
  // an empty array.
  bool encodeL(std::vector<int>& a) const;

  // ---------------------------------------------------------------------
  // Book type tests and library recognition      (cls_file_path_types.cpp)
  // ---------------------------------------------------------------------
  // Book type codes: 1 text, 2 picture, 3 Office document, 4 Windows Media,
  // 5 Flash, 6 RealPlayer, 7 PDF, 8 web page, 9 link; 0 none. The extension
  // lists are ModPublic::browserTypeExts, read afresh by every test.
  bool isBookGS(const QString& gs, qint16 gstype) const;
  bool isTxtLiked(const QString& gs) const;
  bool isJpgLiked(const QString& gs) const;
  bool isDocLiked(const QString& gs) const;
  bool isWMPLiked(const QString& gs) const;
  bool isRMLiked(const QString& gs) const;
  bool isHtmLiked(const QString& gs) const;
  bool isLinked(const QString& gs) const;
  // `gstype` is a type code written as a number, or a format.
  bool gsIsLiked(const QString& gs, const QString& gstype) const;
  // Library recognition. Each test opens the file afresh, shared, and never
  // creates or changes it.
  bool dbContainTab(const QString& fname, const QString& tabname) const;
  bool isTreeBookDB(const QString& fname) const;
  bool isVORNFile(const QString& fname) const;
  bool isDualLXBookDB(const QString& fname) const;

 private:
  // ---------------------------------------------------------------------
  // Private state, one block per topic
  // ---------------------------------------------------------------------

  // Temporary files: the rotation of tmpFileName, 1 to 30 once used.
  qint32 tmpNameNo = 0;

  // Text helpers
  static int chineseUnitValue(const QString& ch);
  static int chineseDigitValue(const QString& ch);

  // Book type tests and library recognition
  qint16 gsTypeOf(const QString& gs) const;

  // Runs the work of member `label` on `subject`, keeping the reason as the
  // last error when it answers a failure value (false or 0).
  template <typename Op>
  auto onDisk(QStringView label, const QString& subject, Op op) const {
    const auto call = m_failure.call();
    errno = 0;
    const auto result = op();
    if (!result) noteDiskFailure(label, subject);
    return result;
  }
  void noteDiskFailure(QStringView label, const QString& subject) const;

  mutable platform::FailureRecord m_failure;
};
