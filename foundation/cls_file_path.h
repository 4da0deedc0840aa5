#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The system's toolkit object for files and folders: names of paths, listings,
// changes on disk, file reading and writing with text encodings, sorting of
// file names, library recognition and small text services. One class whose
// members are split over several source files by topic; each section below
// names the file that holds its members.
class clsFilePath {
 public:
  clsFilePath();
  ~clsFilePath();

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
  // File reading and writing, text encodings     (cls_file_path_io.cpp)
  // ---------------------------------------------------------------------

  // ---------------------------------------------------------------------
  // Text helpers                                 (cls_file_path_text.cpp)
  // ---------------------------------------------------------------------

  // ---------------------------------------------------------------------
  // Name scrambling                              (cls_file_path_code.cpp)
  // ---------------------------------------------------------------------

  // ---------------------------------------------------------------------
  // Book type tests and library recognition      (cls_file_path_types.cpp)
  // ---------------------------------------------------------------------

 private:
  // ---------------------------------------------------------------------
  // Private state, one block per topic
  // ---------------------------------------------------------------------
};
