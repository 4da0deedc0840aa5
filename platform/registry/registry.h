#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::registry {

// The three roots the programs use. The classes root is a merged view of
// "Software\Classes" in both hives: reads look in the user hive first, then in
// the machine hive; writes go to the user hive, so a normal user can register
// file types without administrator rights.
enum class Root { ClassesRoot, CurrentUser, LocalMachine };

enum class ValueType { String, Dword };

// Windows status codes, so callers that report a status keep their numbers.
inline constexpr int kFileNotFound = 2;
inline constexpr int kAccessDenied = 5;

struct Value {
  QString name;  // empty for the key's default value
  ValueType type = ValueType::String;
  QString text;
  quint32 dword = 0;

  // The value as text: a string as it is, a double word in decimal.
  QString toText() const;
};

// Where a hive lives. A read-only hive refuses every write, as the machine
// hive does for a user without administrator rights; a hive that is not
// marked read-only still fails to write where the file system refuses.
struct HiveFile {
  QString path;
  bool readOnly = false;
};

struct HiveFiles {
  HiveFile machine;
  HiveFile user;

  // The machine hive in the first system configuration folder
  // ($XDG_CONFIG_DIRS, usually /etc/xdg), read-only for every user root
  // included; the user hive in the user's configuration folder
  // ($XDG_CONFIG_HOME, usually ~/.config).
  static HiveFiles standard();
};

// What deleting a key does when it still has subkeys.
enum class Subkeys { Refuse, DeleteToo };

// A registry kept in two files. Every call reads the hive file afresh and
// every write replaces it atomically under a lock, so two programs sharing the
// hives see each other's changes at once. Key paths are separated by "\";
// key and value names compare without regard to case and keep the case they
// were first written with. Failures throw platform::Error with code
// kFileNotFound or kAccessDenied.
class Registry {
 public:
  // Uses the process-wide hive files (standard ones unless set otherwise).
  Registry();
  explicit Registry(HiveFiles files);

  static void setDefaultHiveFiles(const HiveFiles& files);
  static HiveFiles defaultHiveFiles();

  const HiveFiles& hiveFiles() const { return m_files; }

  bool keyExists(Root root, const QString& key) const;
  // Creates the key and any missing key above it; an existing key is kept.
  void createKey(Root root, const QString& key);
  void deleteKey(Root root, const QString& key, Subkeys subkeys = Subkeys::Refuse);
  // Names of the direct subkeys, in the order they were created.
  QStringList subKeys(Root root, const QString& key) const;

  QList<Value> values(Root root, const QString& key) const;
  // The value, or nothing when the key or the value is missing.
  std::optional<Value> value(Root root, const QString& key, const QString& name) const;
  // The text of a value (see Value::toText), or "" when it is missing.
  QString readText(Root root, const QString& key, const QString& name) const;
  // Setting a value creates its key as needed and replaces a value of either type.
  void setString(Root root, const QString& key, const QString& name, const QString& text);
  void setDword(Root root, const QString& key, const QString& name, quint32 dword);
  void deleteValue(Root root, const QString& key, const QString& name);

 private:
  HiveFiles m_files;
};

}  // namespace platform::registry
