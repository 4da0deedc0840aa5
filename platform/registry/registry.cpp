/*
 * Keeps a tree of named keys and values in JSON files and answers queries on one hive or on two
 * merged. A call turns its root into places, each a hive file plus a key prefix, and adds the
 * split key path to the prefix. Reads load each place's whole file into a Node tree, take no lock
 * and copy out what they found. Writes go through modifyHive, which loads the tree again under a
 * lock, changes it in memory and saves it whole. Nothing is cached between calls; the state shared
 * by Registry objects is the mutex-guarded override of the default hive files.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "platform/error.h"

namespace platform::registry {

namespace {

// One key of a hive held in memory while a call runs.
struct Node {
  QString name;
  QList<Value> values;
  // Adding a key may move its siblings in memory, so a pointer to one of them does not outlive a
  // push_back on the same parent.
  std::vector<Node> keys;
};

// A hive file and the key path inside it where a root begins.
struct Place {
  // Points into the HiveFiles given to readPlaces, which must therefore outlive the place.
  const HiveFile* hive;
  QStringList prefix;
};

// Five seconds of waiting for another program's change before the call gives up as busy.
constexpr int kLockWaitMs = 5000;

// Empty parts are dropped, so "\Software\\Classes\" gives [Software, Classes], and an empty key
// gives an empty path, which findKey answers with the root itself.
QStringList splitKey(const QString& key) {
  return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void throwNotFound(const QString& what) {
  throw Error(QStringLiteral("The system cannot find the file specified. (%1)").arg(what),
              kFileNotFound, ErrorKind::NotFound);
}

[[noreturn]] void throwAccessDenied(const QString& what) {
  throw Error(QStringLiteral("Access is denied. (%1)").arg(what), kAccessDenied);
}

// ---- the hive file format: one JSON object per key ----

QJsonObject valueToJson(const Value& v) {
  QJsonObject o;
  o[QStringLiteral("name")] = v.name;
  if (v.type == ValueType::Dword) {
    o[QStringLiteral("type")] = QStringLiteral("REG_DWORD");
    // Widened to a signed 64-bit number so that the upper half of the range stays positive:
    // 4294967295 is stored as that number, not as -1.
    o[QStringLiteral("data")] = static_cast<qint64>(v.dword);
  } else {
    o[QStringLiteral("type")] = QStringLiteral("REG_SZ");
    o[QStringLiteral("data")] = v.text;
  }
  return o;
}

QJsonObject nodeToJson(const Node& node) {
  QJsonObject o;
  o[QStringLiteral("name")] = node.name;
  QJsonArray values;
  for (const Value& v : node.values) values.append(valueToJson(v));
  o[QStringLiteral("values")] = values;
  QJsonArray keys;
  for (const Node& k : node.keys) keys.append(nodeToJson(k));
  o[QStringLiteral("keys")] = keys;
  return o;
}

// Code 0, since neither of the two Windows statuses fits; callers tell this failure by its kind.
[[noreturn]] void throwDamaged(const QString& path) {
  throw Error(QStringLiteral("The registry file is damaged: %1").arg(path), 0, ErrorKind::Format);
}

// Strict about type and data together: a "REG_DWORD" whose data is a string, or an unknown type
// name, marks the whole file as damaged. Skipping such a value instead would lose it at the next
// save, which writes back only what was loaded.
Value valueFromJson(const QJsonValue& json, const QString& path) {
  if (!json.isObject()) throwDamaged(path);
  const QJsonObject o = json.toObject();
  Value v;
  v.name = o.value(QStringLiteral("name")).toString();
  const QString type = o.value(QStringLiteral("type")).toString();
  const QJsonValue data = o.value(QStringLiteral("data"));
  if (type == QLatin1String("REG_DWORD") && data.isDouble()) {
    v.type = ValueType::Dword;
    v.dword = static_cast<quint32>(data.toInteger());
  } else if (type == QLatin1String("REG_SZ") && data.isString()) {
    v.text = data.toString();
  } else {
    throwDamaged(path);
  }
  return v;
}

// Missing "values" or "keys" read as empty lists and a missing name as "", while an element that
// is no object counts as damage. The top object's name plays no part in lookups, because paths
// start at its children.
Node nodeFromJson(const QJsonValue& json, const QString& path) {
  if (!json.isObject()) throwDamaged(path);
  const QJsonObject o = json.toObject();
  Node node;
  node.name = o.value(QStringLiteral("name")).toString();
  for (const QJsonValue v : o.value(QStringLiteral("values")).toArray())
    node.values.append(valueFromJson(v, path));
  for (const QJsonValue k : o.value(QStringLiteral("keys")).toArray())
    node.keys.push_back(nodeFromJson(k, path));
  return node;
}

// A missing hive file reads as an empty hive.
Node loadHive(const HiveFile& hive) {
  QFile file(hive.path);
  // Only a missing file is an empty hive; a file of zero bytes holds no JSON object and is
  // reported as damaged below.
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly))
    throw Error(
        QStringLiteral("Cannot read the registry file %1: %2").arg(hive.path, file.errorString()),
        kAccessDenied, ErrorKind::Io);
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) throwDamaged(hive.path);
  return nodeFromJson(doc.object(), hive.path);
}

// Writes to a temporary file that commit() renames over the hive, so a reader without the lock
// sees either the old content or the new, not a half-written one. A failed write also makes
// commit() fail, which is why write() is not checked by itself.
void saveHive(const HiveFile& hive, const Node& root) {
  QSaveFile file(hive.path);
  if (!file.open(QIODevice::WriteOnly)) throwAccessDenied(hive.path);
  file.write(QJsonDocument(nodeToJson(root)).toJson(QJsonDocument::Indented));
  if (!file.commit()) throwAccessDenied(hive.path);
}

// Runs `change` on the hive's keys and writes the result back, holding a lock
// file beside the hive so that two programs never interleave their changes.
template <typename Change>
void modifyHive(const HiveFile& hive, Change change) {
  // Checked first, so a refused write leaves no new folder or lock file behind.
  if (hive.readOnly) throwAccessDenied(hive.path);
  const QFileInfo info(hive.path);
  // The folder must exist before the lock file can be created in it.
  if (!QDir().mkpath(info.absolutePath())) throwAccessDenied(hive.path);
  QLockFile lock(hive.path + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) {
    // This error means that another holder kept the lock for the whole wait; other errors mean
    // that the lock file could not be created.
    if (lock.error() == QLockFile::LockFailedError)
      throw Error(QStringLiteral("The registry file is in use: %1").arg(hive.path), 0,
                  ErrorKind::Busy);
    throwAccessDenied(hive.path);
  }
  // Loaded only once the lock is held: a tree read earlier could miss another program's change,
  // and saving it would undo that change. If `change` throws, the save is skipped, the file stays
  // as it was and the lock is released on the way out.
  Node root = loadHive(hive);
  change(root);
  saveHive(hive, root);
}

// ---- keys and values inside one hive ----

// Works for const and non-const nodes alike.
template <typename N>
N* findChild(N& node, const QString& name) {
  for (N& k : node.keys)
    if (sameName(k.name, name)) return &k;
  return nullptr;
}

// Follows the path from `root` one name at a time; null as soon as a name is missing, and `root`
// itself for an empty path.
template <typename N>
N* findKey(N& root, const QStringList& path) {
  N* node = &root;
  for (const QString& name : path) {
    node = findChild(*node, name);
    if (!node) return nullptr;
  }
  return node;
}

// Returns the key at the path, adding the missing ones on the way with the case given here. With
// "Software" present, "software\Vorn" adds only "Vorn" below it.
Node& makeKey(Node& root, const QStringList& path) {
  Node* node = &root;
  for (const QString& name : path) {
    Node* child = findChild(*node, name);
    if (!child) {
      // May move this node's other children, but not the node itself, which lives in its parent's
      // list; `child` is taken after the push for that reason.
      node->keys.push_back(Node{name, {}, {}});
      child = &node->keys.back();
    }
    node = child;
  }
  return *node;
}

// The return type follows the node: a const node gives a pointer to a const Value, a non-const one
// a pointer that putValue can write through.
template <typename N>
auto findValue(N& node, const QString& name) -> decltype(&node.values.front()) {
  for (auto& v : node.values)
    if (sameName(v.name, name)) return &v;
  return nullptr;
}

// Writes `v` into the key, keeping the case of a name already there.
void putValue(Node& node, Value v) {
  if (Value* old = findValue(node, v.name)) {
    // The old name has to be copied before the assignment below overwrites it. Type, text and
    // number are all replaced, so a former string keeps no text after becoming a double word.
    v.name = old->name;
    *old = v;
  } else {
    node.values.append(v);
  }
}

// A static inside a function is built on first use, so a Registry created while other files'
// globals are still being set up finds it ready.
QMutex& defaultsMutex() {
  static QMutex mutex;
  return mutex;
}

// Callers hold defaultsMutex() while they use the reference.
std::optional<HiveFiles>& defaultsOverride() {
  static std::optional<HiveFiles> files;
  return files;
}

}  // namespace

QString Value::toText() const {
  return type == ValueType::Dword ? QString::number(dword) : text;
}

HiveFiles HiveFiles::standard() {
  // Starts with a slash because it is appended directly to folder paths: "/etc/xdg" gives
  // "/etc/xdg/vorn/registry.json".
  const QString file = QStringLiteral("/vorn/registry.json");
  const QStringList configDirs =
      QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  // The first entry is the user's writable folder; the system folders follow.
  const QString systemDir = configDirs.size() > 1 ? configDirs.at(1) : QStringLiteral("/etc/xdg");
  HiveFiles files;
  // Machine-wide values are read, never written: a run as root writes only
  // root's own hive, so no run sets what every user's programs read.
  files.machine = {systemDir + file, true};
  files.user.path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + file;
  return files;
}

// Affects only Registry objects made afterwards with the default constructor; existing ones keep
// their own copy of the paths.
void Registry::setDefaultHiveFiles(const HiveFiles& files) {
  QMutexLocker locker(&defaultsMutex());
  defaultsOverride() = files;
}

HiveFiles Registry::defaultHiveFiles() {
  QMutexLocker locker(&defaultsMutex());
  return defaultsOverride().value_or(HiveFiles::standard());
}

Registry::Registry() : m_files(defaultHiveFiles()) {}

Registry::Registry(HiveFiles files) : m_files(std::move(files)) {}

namespace {

// With this prefix the key ".ebl" under the classes root is "Software\Classes\.ebl" in either
// hive, so it can also be reached through the other two roots.
const QStringList& classesPrefix() {
  static const QStringList prefix{QStringLiteral("Software"), QStringLiteral("Classes")};
  return prefix;
}

// Where a root's reads look, in order.
std::vector<Place> readPlaces(const HiveFiles& files, Root root) {
  switch (root) {
    case Root::CurrentUser:
      return {{&files.user, {}}};
    case Root::LocalMachine:
      return {{&files.machine, {}}};
    case Root::ClassesRoot:
      break;
  }
  return {{&files.user, classesPrefix()}, {&files.machine, classesPrefix()}};
}

// Where a root's writes go.
Place writePlace(const HiveFiles& files, Root root) {
  // Relies on readPlaces putting the user hive first for the classes root.
  return readPlaces(files, root).front();
}

QStringList fullPath(const Place& place, const QString& key) {
  return place.prefix + splitKey(key);
}

// Calls `visit` with each existing key that `key` names under the root, in
// read order; returns how many there were.
template <typename Visit>
int forEachKey(const HiveFiles& files, Root root, const QString& key, Visit visit) {
  int found = 0;
  for (const Place& place : readPlaces(files, root)) {
    // The tree lives for one round of the loop, so `visit` must copy what it wants to keep.
    const Node hive = loadHive(*place.hive);
    if (const Node* node = findKey(hive, fullPath(place, key))) {
      ++found;
      visit(*node);
    }
  }
  return found;
}

}  // namespace

bool Registry::keyExists(Root root, const QString& key) const {
  return forEachKey(m_files, root, key, [](const Node&) {}) > 0;
}

void Registry::createKey(Root root, const QString& key) {
  const Place place = writePlace(m_files, root);
  modifyHive(*place.hive, [&](Node& hive) { makeKey(hive, fullPath(place, key)); });
}

void Registry::deleteKey(Root root, const QString& key, Subkeys subkeys) {
  const QStringList path = splitKey(key);
  // An empty key would name the root itself, or all of "Software\Classes" under the classes root,
  // so it is refused.
  if (path.isEmpty()) throwAccessDenied(key);
  int deleted = 0;
  for (const Place& place : readPlaces(m_files, root)) {
    const QStringList full = fullPath(place, key);
    const Node current = loadHive(*place.hive);
    // Passing over a hive without the key matters for the read-only machine hive: modifyHive would
    // refuse it and fail the deletion of a key that only the user hive holds.
    if (!findKey(current, full)) continue;
    modifyHive(*place.hive, [&](Node& hive) {
      // Looked up again, because another program may have removed the key between the look above
      // and the lock.
      Node* parent = findKey(hive, full.mid(0, full.size() - 1));
      if (!parent) return;
      for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
        if (!sameName(it->name, full.last())) continue;
        // Tested on the tree loaded under the lock, so a subkey added just before by another
        // program counts too.
        if (!it->keys.empty() && subkeys == Subkeys::Refuse) throwAccessDenied(key);
        parent->keys.erase(it);
        ++deleted;
        // Leaves the loop at once, as erasing has made `it` invalid.
        return;
      }
    });
  }
  if (deleted == 0) throwNotFound(key);
}

// User hive names come first, then those only the machine hive has: [A, B] and [b, C] give [A, B,
// C].
QStringList Registry::subKeys(Root root, const QString& key) const {
  QStringList names;
  const int found = forEachKey(m_files, root, key, [&](const Node& node) {
    for (const Node& k : node.keys)
      if (!names.contains(k.name, Qt::CaseInsensitive)) names.append(k.name);
  });
  if (found == 0) throwNotFound(key);
  return names;
}

QList<Value> Registry::values(Root root, const QString& key) const {
  QList<Value> result;
  const int found = forEachKey(m_files, root, key, [&](const Node& node) {
    for (const Value& v : node.values) {
      // The user hive is visited first, so its value hides a machine value of the same name
      // whatever their types.
      const bool shadowed = std::any_of(result.cbegin(), result.cend(),
                                        [&](const Value& r) { return sameName(r.name, v.name); });
      if (!shadowed) result.append(v);
    }
  });
  if (found == 0) throwNotFound(key);
  return result;
}

std::optional<Value> Registry::value(Root root, const QString& key, const QString& name) const {
  std::optional<Value> result;
  forEachKey(m_files, root, key, [&](const Node& node) {
    // forEachKey cannot be stopped early, so the first match is kept by ignoring later keys; their
    // hives are loaded all the same.
    if (result) return;
    if (const Value* v = findValue(node, name)) result = *v;
  });
  return result;
}

// A missing value and an empty string look alike here; value() tells them apart.
QString Registry::readText(Root root, const QString& key, const QString& name) const {
  const std::optional<Value> v = value(root, key, name);
  return v ? v->toText() : QString();
}

// Key and value are written in one locked change, so no reader sees the new key without its value.
void Registry::setString(Root root, const QString& key, const QString& name, const QString& text) {
  const Place place = writePlace(m_files, root);
  modifyHive(*place.hive, [&](Node& hive) {
    putValue(makeKey(hive, fullPath(place, key)), Value{name, ValueType::String, text, 0});
  });
}

void Registry::setDword(Root root, const QString& key, const QString& name, quint32 dword) {
  const Place place = writePlace(m_files, root);
  modifyHive(*place.hive, [&](Node& hive) {
    putValue(makeKey(hive, fullPath(place, key)), Value{name, ValueType::Dword, {}, dword});
  });
}

// Unlike deleteKey, stops at the first hive that holds the value. Under the classes root, deleting
// the user's value therefore uncovers a machine value of the same name.
void Registry::deleteValue(Root root, const QString& key, const QString& name) {
  for (const Place& place : readPlaces(m_files, root)) {
    const QStringList full = fullPath(place, key);
    const Node current = loadHive(*place.hive);
    const Node* node = findKey(current, full);
    if (!node || !findValue(*node, name)) continue;
    modifyHive(*place.hive, [&](Node& hive) {
      // A key or value that another program removed in the meantime is no error, since the result
      // is the one asked for.
      if (Node* target = findKey(hive, full))
        target->values.removeIf([&](const Value& v) { return sameName(v.name, name); });
    });
    return;
  }
  throwNotFound(key + QStringLiteral("\\") + name);
}

}  // namespace platform::registry
