#include "platform/shell/desktop_applications.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "platform/regular_file.h"

namespace platform::shell {

namespace {

// Bounds of a look through the applications folders: an entry larger than
// this is no application's, and a tree deeper or fuller than this is not
// an applications folder.
constexpr qint64 kEntryBytes = 1 << 20;
constexpr int kFolderDepth = 4;
constexpr int kNamesLooked = 20000;

using Fields = QHash<QString, QString>;

// The character a value's escape (a backslash, then `code`) stands for; none
// for a code the Exec line's own quoting reads.
std::optional<QChar> escapedCharacter(QChar code) {
  static const QHash<QChar, QChar> characters = {
      {u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};
  const auto found = characters.constFind(code);
  if (found == characters.cend()) return std::nullopt;
  return *found;
}

// A value as the entry means it: \s, \n, \t, \r and \\ turned into their
// characters. Any other backslash stays for the Exec line's own quoting.
QString unescapeValue(const QString& raw) {
  QString value;
  value.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != u'\\' || i + 1 == raw.size()) {
      value += raw[i];
      continue;
    }
    const QChar next = raw[++i];
    if (const std::optional<QChar> character = escapedCharacter(next)) {
      value += *character;
    } else {
      value += u'\\';
      value += next;
    }
  }
  return value;
}

// The unlocalised keys of the "[Desktop Entry]" group, the first of each.
Fields readEntry(const QByteArray& bytes) {
  Fields fields;
  bool inGroup = false;
  for (const QByteArray& rawLine : bytes.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      if (inGroup) break;
      inGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!inGroup || equals <= 0) continue;
    const QString key = line.left(equals).trimmed();
    if (!key.contains(u'[') && !fields.contains(key))
      fields.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
  }
  return fields;
}

QStringList listValue(const QString& value) {
  return value.split(u';', Qt::SkipEmptyParts);
}

bool isTrue(const Fields& fields, const QString& key) {
  return fields.value(key) == QLatin1String("true");
}

bool namesAny(const QStringList& names, const QStringList& desktops) {
  return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
    return desktops.contains(name, Qt::CaseInsensitive);
  });
}

// The full path of an executable named by path or found on PATH; empty
// when there is none.
QString executable(const QString& name) {
  if (!name.contains(u'/')) return QStandardPaths::findExecutable(name);
  const QFileInfo file(name);
  return file.isAbsolute() && file.isFile() && file.isExecutable() ? file.filePath() : QString();
}

// The Exec line split at spaces outside double quotes; inside them and
// outside, a backslash takes the next character as it is. Nothing for an
// unclosed quote or an empty line.
std::optional<QStringList> splitExecLine(const QString& exec) {
  QStringList arguments;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (c == u'\\' && i + 1 < exec.size()) {
      current += exec[++i];
      inArgument = true;
    } else if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && c == u' ') {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments << current;
  if (arguments.isEmpty()) return std::nullopt;
  return arguments;
}

// The arguments with their field codes filled in: an argument that is only
// a file code ("%f", "%F") becomes `target`, one that is only a URL code
// ("%u", "%U") its URL, and when no argument is either, `target` is added
// at the end; without a target these arguments go. The other codes that
// name files go; "%i" becomes the icon option, "%c" the name, "%k" the
// entry's path and "%%" a percent sign; other codes go.
QStringList expandFieldCodes(const QStringList& arguments, const Fields& fields,
                             const QString& file, const QString& target) {
  static const QStringList pathCodes = {QStringLiteral("%f"), QStringLiteral("%F")};
  static const QStringList urlCodes = {QStringLiteral("%u"), QStringLiteral("%U")};
  static const QStringList otherFileCodes = {QStringLiteral("%d"), QStringLiteral("%D"),
                                             QStringLiteral("%n"), QStringLiteral("%N"),
                                             QStringLiteral("%v"), QStringLiteral("%m")};
  QStringList expanded;
  bool targetGiven = target.isEmpty();
  for (const QString& argument : arguments) {
    const bool path = pathCodes.contains(argument);
    if (path || urlCodes.contains(argument)) {
      if (!targetGiven)
        expanded << (path ? target : QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded));
      targetGiven = true;
      continue;
    }
    if (otherFileCodes.contains(argument)) continue;
    if (argument == QLatin1String("%i")) {
      const QString icon = fields.value(QStringLiteral("Icon"));
      if (!icon.isEmpty()) expanded << QStringLiteral("--icon") << icon;
      continue;
    }
    QString text;
    for (qsizetype i = 0; i < argument.size(); ++i) {
      if (argument[i] != u'%' || i + 1 == argument.size()) {
        text += argument[i];
        continue;
      }
      const QChar code = argument[++i];
      if (code == u'%') text += u'%';
      if (code == u'c') text += fields.value(QStringLiteral("Name"));
      if (code == u'k') text += file;
    }
    expanded << text;
  }
  if (!targetGiven) expanded << target;
  return expanded;
}

// Whether the current desktop shows the entry in its menus.
bool shownOn(const Fields& fields, const QStringList& desktops) {
  const QStringList only = listValue(fields.value(QStringLiteral("OnlyShowIn")));
  if (!only.isEmpty() && !namesAny(only, desktops)) return false;
  return !namesAny(listValue(fields.value(QStringLiteral("NotShowIn"))), desktops);
}

// Whether the entry starts an installed program without a terminal; with
// `shownOnly` also whether it is meant for menus (NoDisplay entries serve
// only as programs for file types).
bool startable(const Fields& fields, bool shownOnly = true) {
  if (fields.value(QStringLiteral("Type")) != QLatin1String("Application")) return false;
  for (const char* flag : {"Hidden", "Terminal"})
    if (isTrue(fields, QString::fromLatin1(flag))) return false;
  if (shownOnly && isTrue(fields, QStringLiteral("NoDisplay"))) return false;
  const QString tryExec = fields.value(QStringLiteral("TryExec"));
  return tryExec.isEmpty() || !executable(tryExec).isEmpty();
}

std::optional<DesktopApplication> applicationOf(const QString& id, const QString& file,
                                                const Fields& fields,
                                                const QString& target = QString()) {
  const std::optional<QStringList> exec = splitExecLine(fields.value(QStringLiteral("Exec")));
  if (!exec) return std::nullopt;
  QStringList arguments = expandFieldCodes(*exec, fields, file, target);
  const QString program = arguments.isEmpty() ? QString() : executable(arguments.takeFirst());
  if (program.isEmpty()) return std::nullopt;
  return DesktopApplication{.id = id,
                            .file = file,
                            .name = fields.value(QStringLiteral("Name")),
                            .program = program,
                            .arguments = arguments,
                            .workingFolder = fields.value(QStringLiteral("Path"))};
}

// The entries below `root` by desktop file ID, added to `entries` where no
// earlier folder gave that ID; `budget` counts down the folders and entries
// looked at.
void collectEntries(const QString& root, QMap<QString, QString>& entries, int& budget) {
  struct Folder {
    QString path;
    QString idPrefix;
    int depth;
  };
  std::vector<Folder> pending{{root, QString(), 0}};
  while (!pending.empty()) {
    const Folder folder = pending.back();
    pending.pop_back();
    if (--budget < 0) return;
    const QDir dir(folder.path);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.desktop")},
                                                   QDir::Files | QDir::Readable, QDir::Name)) {
      if (--budget < 0) return;
      const QString id = folder.idPrefix + info.fileName();
      if (!entries.contains(id)) entries.insert(id, info.filePath());
    }
    if (folder.depth == kFolderDepth) continue;
    for (const QString& sub :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
      pending.push_back({folder.path + u'/' + sub, folder.idPrefix + sub + u'-', folder.depth + 1});
  }
}

// The installed entries by desktop file ID, from the applications folders
// of the XDG data folders (the user's first; an entry there hides one of the
// same ID further on).
QMap<QString, QString> installedEntries() {
  QMap<QString, QString> entries;
  int budget = kNamesLooked;
  for (const QString& root :
       QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
    collectEntries(root, entries, budget);
  return entries;
}

QStringList currentDesktops() {
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
}

// What one mimeapps.list file says, per MIME type: the programs it makes
// the default, those it adds and those it takes away.
struct Associations {
  QHash<QString, QStringList> defaults;
  QHash<QString, QStringList> added;
  QHash<QString, QStringList> removed;
};

Associations readAssociations(const QByteArray& bytes) {
  Associations associations;
  QHash<QString, QStringList>* group = nullptr;
  for (const QByteArray& rawLine : bytes.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      group = line == QLatin1String("[Default Applications]")   ? &associations.defaults
              : line == QLatin1String("[Added Associations]")   ? &associations.added
              : line == QLatin1String("[Removed Associations]") ? &associations.removed
                                                                : nullptr;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (group != nullptr && equals > 0)
      (*group)[line.left(equals).trimmed()] += listValue(line.mid(equals + 1).trimmed());
  }
  return associations;
}

// The mimeapps.list files in the order they count: the user's configuration
// folder, the system's, then the applications folders; in each the current
// desktop's own list before the common one.
std::vector<Associations> associationFiles() {
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  folders += QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  QStringList names;
  for (const QString& desktop : currentDesktops())
    names << desktop.toLower() + QStringLiteral("-mimeapps.list");
  names << QStringLiteral("mimeapps.list");
  std::vector<Associations> files;
  for (const QString& folder : folders) {
    for (const QString& name : names) {
      QByteArray bytes;
      if (readRegularFile(folder + u'/' + name, kEntryBytes, bytes))
        files.push_back(readAssociations(bytes));
    }
  }
  return files;
}

// Looks for the program the desktop has for a file, type by type.
class FileTypePrograms {
 public:
  explicit FileTypePrograms(const QString& target)
      : m_target(target), m_entries(installedEntries()), m_lists(associationFiles()) {}

  // The default for `type`, else a program added for it or whose entry
  // lists it, in the order of their IDs; a program taken away from the type
  // is left out of the latter. `noFolders` leaves out programs for folders.
  std::optional<DesktopApplication> forType(const QString& type, bool noFolders) {
    QStringList removed;
    for (const Associations& list : m_lists) {
      for (const QString& id : list.defaults.value(type))
        if (auto found = usable(id, noFolders)) return found;
      removed += list.removed.value(type);
    }
    QStringList candidates;
    for (const Associations& list : m_lists) candidates += list.added.value(type);
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
      QByteArray bytes;
      // Only an entry that holds the type's name is worth reading whole.
      if (readRegularFile(entry.value(), kEntryBytes, bytes) && bytes.contains(type.toUtf8()) &&
          listValue(readEntry(bytes).value(QStringLiteral("MimeType"))).contains(type))
        candidates << entry.key();
    }
    for (const QString& id : candidates)
      if (!removed.contains(id))
        if (auto found = usable(id, noFolders)) return found;
    return std::nullopt;
  }

 private:
  const Fields& fieldsOf(const QString& id) {
    const auto cached = m_fields.constFind(id);
    if (cached != m_fields.cend()) return *cached;
    QByteArray bytes;
    Fields fields;
    if (m_entries.contains(id) && readRegularFile(m_entries.value(id), kEntryBytes, bytes))
      fields = readEntry(bytes);
    return *m_fields.insert(id, fields);
  }

  std::optional<DesktopApplication> usable(const QString& id, bool noFolders) {
    const Fields& fields = fieldsOf(id);
    if (fields.isEmpty() || !startable(fields, false)) return std::nullopt;
    if (noFolders && listValue(fields.value(QStringLiteral("MimeType")))
                         .contains(QLatin1String("inode/directory")))
      return std::nullopt;
    return applicationOf(id, m_entries.value(id), fields, m_target);
  }

  QString m_target;
  QMap<QString, QString> m_entries;
  std::vector<Associations> m_lists;
  QHash<QString, Fields> m_fields;
};

}  // namespace

std::optional<DesktopApplication> applicationForFile(const QString& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  if (!type.isValid()) return std::nullopt;
  FileTypePrograms programs(path);
  for (const QString& name : QStringList{type.name()} + type.aliases())
    if (auto found = programs.forType(name, false)) return found;
  for (const QString& name : type.allAncestors())
    if (auto found = programs.forType(name, true)) return found;
  return std::nullopt;
}

std::vector<DesktopApplication> applicationsInCategories(const QStringList& categories) {
  const QMap<QString, QString> entries = installedEntries();
  const QStringList desktops = currentDesktops();
  std::vector<DesktopApplication> own;
  std::vector<DesktopApplication> others;
  for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
    QByteArray bytes;
    // Only an entry that holds every category's name is worth reading whole.
    const auto holds = [&bytes](const QString& c) { return bytes.contains(c.toUtf8()); };
    if (!readRegularFile(entry.value(), kEntryBytes, bytes) ||
        !std::all_of(categories.cbegin(), categories.cend(), holds))
      continue;
    const Fields fields = readEntry(bytes);
    const QStringList listed = listValue(fields.value(QStringLiteral("Categories")));
    const bool inCategories = std::all_of(categories.cbegin(), categories.cend(),
                                          [&](const QString& c) { return listed.contains(c); });
    if (!inCategories || !startable(fields) || !shownOn(fields, desktops)) continue;
    std::optional<DesktopApplication> application =
        applicationOf(entry.key(), entry.value(), fields);
    if (!application) continue;
    const bool namesDesktop =
        namesAny(listValue(fields.value(QStringLiteral("OnlyShowIn"))), desktops) ||
        namesAny(listed, desktops);
    (namesDesktop ? own : others).push_back(std::move(*application));
  }
  own.insert(own.end(), std::make_move_iterator(others.begin()),
             std::make_move_iterator(others.end()));
  return own;
}

bool startApplication(const DesktopApplication& application) {
  QProcess process;
  process.setProgram(application.program);
  process.setArguments(application.arguments);
  if (!application.workingFolder.isEmpty()) process.setWorkingDirectory(application.workingFolder);
  return process.startDetached();
}

}  // namespace platform::shell
