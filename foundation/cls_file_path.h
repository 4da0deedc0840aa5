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

  // ---------------------------------------------------------------------
  // File-name sorting and new names              (cls_file_path_sort.cpp)
  // ---------------------------------------------------------------------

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
