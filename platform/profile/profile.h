#pragma once

#include <QString>
#include <QStringList>

// The profile (INI) functions: named sections of "key=value" lines in a text
// file, read and written with the rules programs written for Windows expect.
//
// - Section and key names compare without regard to case and are trimmed; a
//   name keeps the spelling it had when it was first written.
// - Values are trimmed of blanks and tabs; a value enclosed in a matching pair
//   of double or single quotes loses the pair. Nothing is cut to a length.
// - A line whose first non-blank character is ";" is a comment. Lines before
//   the first section, comments and lines without "=" are kept as they are.
// - When a name occurs more than once, reads see the first occurrence; a
//   section repeated in the file reads as one.
// - A missing file reads as empty and is created by the first write. Every
//   call reads the file afresh, so a change made by another program is seen at
//   once, and every write replaces the file atomically before it returns.
// - Files are written in UTF-8 with CR LF line ends. When read, each line that
//   is not valid UTF-8 is decoded as GB18030, so files written by older Chinese
//   systems read right (and are written back in UTF-8).
//
// Failures (a file that exists but cannot be read, a file that cannot be
// replaced, a name or value the format cannot hold) throw platform::Error.
namespace platform::profile {

// The value of `key` in `section`, or `defaultValue` when the file, the
// section or the key is missing. A key stored with an empty value reads as
// empty text, not as the default.
QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue = QString());

// Sets `key` in `section` to `value`, adding the file, the section (at the end
// of the file) and the key (after the section's last key) as needed. The value
// is written as given. Names and values holding a line break, a key that is
// empty, holds "=" or starts with ";" or "[", and a section name holding "]"
// are refused, since they would change the file's structure.
void writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value);

// The keys of `section` as "key=value" texts, in file order, values read as
// readString reads them; empty when the section is missing.
QStringList readSection(const QString& path, const QString& section);

// The key names of `section` in file order, each once; empty when missing.
QStringList keyNames(const QString& path, const QString& section);

// The section names of the file in file order, each once.
QStringList sectionNames(const QString& path);

// Removes `key` (every line that names it) from `section`. A missing file,
// section or key is left as it is.
void deleteKey(const QString& path, const QString& section, const QString& key);

// Removes `section` with all its lines (every occurrence of it). A missing file
// or section is left as it is.
void deleteSection(const QString& path, const QString& section);

// A run of writes made in one go, such as a window saving its settings key by
// key: while a batch lives on a thread, the functions above edit a copy of
// each file kept in memory and read that copy, and the batch replaces each
// file it changed once, atomically, when it is committed, instead of once per
// key. Batches nest; the outermost one writes. Another program's change to a
// file the batch holds is not seen until the batch ends.
class WriteBatch {
 public:
  WriteBatch();
  // Commits what is still held; a file that cannot be written is dropped.
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  // Writes the changed files now (only the outermost batch); throws
  // platform::Error for a file that cannot be replaced, after writing the
  // others.
  void commit();
};

}  // namespace platform::profile
