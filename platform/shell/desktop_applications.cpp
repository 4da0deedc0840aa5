#include "platform/shell/desktop_applications.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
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

// The arguments with their field codes filled in for a start without files:
// an argument that is only a file or URL code goes, "%i" becomes the icon
// option, "%c" the name, "%k" the entry's path and "%%" a percent sign;
// other codes go.
QStringList expandFieldCodes(const QStringList& arguments, const Fields& fields,
                             const QString& file) {
  static const QStringList fileCodes = {
      QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"), QStringLiteral("%U"),
      QStringLiteral("%d"), QStringLiteral("%D"), QStringLiteral("%n"), QStringLiteral("%N"),
      QStringLiteral("%v"), QStringLiteral("%m")};
  QStringList expanded;
  for (const QString& argument : arguments) {
    if (fileCodes.contains(argument)) continue;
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
  return expanded;
}

// Whether the current desktop shows the entry in its menus.
bool shownOn(const Fields& fields, const QStringList& desktops) {
  const QStringList only = listValue(fields.value(QStringLiteral("OnlyShowIn")));
  if (!only.isEmpty() && !namesAny(only, desktops)) return false;
  return !namesAny(listValue(fields.value(QStringLiteral("NotShowIn"))), desktops);
}

bool startable(const Fields& fields) {
  if (fields.value(QStringLiteral("Type")) != QLatin1String("Application")) return false;
  for (const char* flag : {"Hidden", "NoDisplay", "Terminal"})
    if (isTrue(fields, QString::fromLatin1(flag))) return false;
  const QString tryExec = fields.value(QStringLiteral("TryExec"));
  return tryExec.isEmpty() || !executable(tryExec).isEmpty();
}

std::optional<DesktopApplication> applicationOf(const QString& id, const QString& file,
                                                const Fields& fields) {
  const std::optional<QStringList> exec = splitExecLine(fields.value(QStringLiteral("Exec")));
  if (!exec) return std::nullopt;
  QStringList arguments = expandFieldCodes(*exec, fields, file);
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

}  // namespace

std::vector<DesktopApplication> applicationsInCategories(const QStringList& categories) {
  QMap<QString, QString> entries;
  int budget = kNamesLooked;
  for (const QString& root :
       QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
    collectEntries(root, entries, budget);

  const QStringList desktops =
      qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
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
