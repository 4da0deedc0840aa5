/*
 * Makes programs known to a freedesktop-style desktop by writing files below a data folder and a
 * configuration folder: MIME types, application entries, default applications, theme icons and
 * file manager actions. Free functions build the text of each format, and the class methods choose
 * the path and hand the bytes to writeFileAtomically or removeFile. Those two return whether the
 * disk changed, and that answer decides whether the desktop's slow cache tools are started. File
 * manager actions belong to a named group; the group's prefix or marker is how a later call finds
 * what an earlier one wrote. Files shared with other programs (mimeapps.list, the order file, the
 * Thunar actions) are read, edited and written back, so foreign entries stay.
 */
#include "platform/registry/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

#include "platform/error.h"
#include "platform/text/encoding.h"

namespace platform::registry {

namespace {

// Ends both the file names on disk and the ids written into mimeapps.list, so the two must keep
// using the same constant.
const QString kDesktopSuffix = QStringLiteral(".desktop");

QString actionsFolder(const QString& data) {
  return data + QStringLiteral("/file-manager/actions");
}
QString serviceMenuFolder(const QString& data) {
  return data + QStringLiteral("/kio/servicemenus");
}
QString nemoActionsFolder(const QString& data) {
  return data + QStringLiteral("/nemo/actions");
}
QString scriptsFolder(const QString& data) {
  return data + QStringLiteral("/nautilus/scripts");
}
const QString kNemoSuffix = QStringLiteral(".nemo_action");
// The order of the actions folder's top-level items (alphabetical without it).
QString actionsOrderFile(const QString& data) {
  // The name does not end in ".desktop", so the pattern in fileManagerActionFiles passes over this
  // file and the clean-up of old actions does not delete it.
  return actionsFolder(data) + QStringLiteral("/level-zero.directory");
}

// Whether `path` holds exactly `bytes` with at least the permissions `extra`.
bool holds(const QString& path, const QByteArray& bytes, QFile::Permissions extra) {
  QFile file(path);
  // Comparing the sizes first spares reading a file that cannot match. A file that cannot be
  // opened counts as different, so the caller goes on to write it.
  if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size()) return false;
  return file.readAll() == bytes && (file.permissions() & extra) == extra;
}

// Writes `bytes` to `path` unless it already holds them; true when it wrote.
bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                         QFile::Permissions extra = {}) {
  // Leaving an identical file alone keeps its time stamp, and the false result lets callers skip
  // the cache tools.
  if (holds(path, bytes, extra)) return false;
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    throw Error(QStringLiteral("Cannot create the folder of %1").arg(path), 0, ErrorKind::Io);
  QSaveFile file(path);
  // The old content stays in place until commit() succeeds; if a step before it fails, QSaveFile
  // throws its temporary file away on destruction.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), 0,
                ErrorKind::Io);
  // Permissions are only added, after the new file is in place. If a bit is missing later, holds()
  // answers false and the next call writes the file again.
  if (extra) QFile::setPermissions(path, QFile::permissions(path) | extra);
  return true;
}

// A missing file is already removed; true when there was one.
bool removeFile(const QString& path) {
  if (!QFileInfo::exists(path)) return false;
  if (!QFile::remove(path))
    throw Error(QStringLiteral("Cannot remove %1").arg(path), 0, ErrorKind::Io);
  return true;
}

// Removes `folder` when it is empty, then each parent it leaves empty, up to
// but not including `top`.
void removeEmptyFolders(const QString& folder, const QString& top) {
  // Both paths are cleaned so that they can be compared as text. The slash added in the loop keeps
  // "/a/database" from counting as a folder inside "/a/data".
  const QString stop = QDir::cleanPath(top);
  QString at = QDir::cleanPath(folder);
  // rmdir refuses a folder that has content or is missing, and that ends the walk. With top "/d"
  // and folder "/d/nemo/actions", it removes "actions", then "nemo", and stops at "/d", which does
  // not begin with "/d/".
  while (at.startsWith(stop + QLatin1Char('/')) && QDir().rmdir(at))
    at = QFileInfo(at).absolutePath();
}

// A value of a desktop entry: backslashes and line ends escaped.
QString escapeValue(QString text) {
  // Backslashes go first; done later, this step would double the backslashes that the other
  // replacements put in, and a line end would read back as a backslash and an "n".
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  return text;
}

// One argument of an Exec line, quoted where the desktop entry rules ask,
// so that it reaches the program unchanged and is never read as a field code.
QString quoteArgument(const QString& arg) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  QString quoted = arg;
  // A single "%" would start a field code, so "50%" becomes "50%%". "%" is not in the reserved set
  // and does not ask for quotes by itself.
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // An empty argument needs quotes too, or it would vanish between the blanks of the joined line.
  const bool needsQuotes =
      quoted.isEmpty() ||
      std::any_of(quoted.cbegin(), quoted.cend(), [](QChar c) { return reserved.contains(c); });
  if (!needsQuotes) return quoted;
  QString inner;
  // Inside double quotes only these four characters take a backslash: the argument a b$ becomes "a
  // b\$" with its quotes.
  for (QChar c : quoted) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      inner += QLatin1Char('\\');
    inner += c;
  }
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Two layers of escaping apply, in this order: quoteArgument for the command line, then
// escapeValue for the entry's value. The argument C:\x is first quoted as "C:\\x" and lands in the
// file as "C:\\\\x". The field code is appended without quoteArgument, since doubling its "%"
// would turn it into plain text.
QString execLine(const QString& program, const QStringList& arguments, const QString& fieldCode) {
  QStringList parts{quoteArgument(program)};
  for (const QString& arg : arguments) parts << quoteArgument(arg);
  if (!fieldCode.isEmpty()) parts << fieldCode;
  return escapeValue(parts.join(QLatin1Char(' ')));
}

// Each item is closed by ";", the last one included, so {a, b} gives "a;b;" and an empty list
// gives empty text. Items must not hold a ";" themselves, as escapeValue leaves that character
// alone.
QString listValue(const QStringList& items) {
  QString value;
  for (const QString& item : items) value += escapeValue(item) + QLatin1Char(';');
  return value;
}

QByteArray linesToBytes(const QStringList& lines) {
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// The "<group>-" prefix is what fileManagerActionFiles and orderedItems search for. Groups stay
// apart only while no group's name is another's followed by "-": the pattern of "lib" also matches
// the files of "lib-x".
QString actionFileName(const QString& group, const QString& id) {
  return group + QLatin1Char('-') + id + kDesktopSuffix;
}

// "Icon=<name>" when the action has an icon.
QStringList iconLine(const FileManagerAction& action) {
  // An empty list adds no line when streamed into the caller's list; an empty text would add a
  // blank line instead.
  if (action.icon.isEmpty()) return {};
  return {QStringLiteral("Icon=") + escapeValue(action.icon)};
}

QByteArray actionFile(const FileManagerAction& action) {
  // The file-manager actions format: the action and one profile that takes
  // any selection of files and folders.
  QStringList lines{
      QStringLiteral("[Desktop Entry]"),
      QStringLiteral("Type=Action"),
      QStringLiteral("Name=") + escapeValue(action.caption),
      QStringLiteral("Tooltip=") + escapeValue(action.caption),
  };
  lines << iconLine(action);
  // The name in "Profiles=" has to match the one in the profile's header below. The empty string
  // gives the blank line between the two sections.
  lines << QStringLiteral("Profiles=main;") << QString()
        << QStringLiteral("[X-Action-Profile main]")
        << QStringLiteral("Exec=") +
               execLine(action.program, action.arguments, QStringLiteral("%F"))
        << QStringLiteral("MimeTypes=all/all;");
  return linesToBytes(lines);
}

QByteArray serviceMenuFile(const QList<FileManagerAction>& actions) {
  QStringList ids;
  // The ids listed under "Actions=" must equal those in the "[Desktop Action ...]" headers written
  // below, as the id is the only link between them.
  for (const FileManagerAction& a : actions) ids << a.id;
  QStringList lines{
      QStringLiteral("[Desktop Entry]"),
      QStringLiteral("Type=Service"),
      QStringLiteral("X-KDE-ServiceTypes=KonqPopupMenu/Plugin"),
      QStringLiteral("MimeType=all/all;"),
      QStringLiteral("Actions=") + listValue(ids),
  };
  for (const FileManagerAction& a : actions) {
    lines << QString() << QStringLiteral("[Desktop Action %1]").arg(a.id)
          << QStringLiteral("Name=") + escapeValue(a.caption) << iconLine(a)
          << QStringLiteral("Exec=") + execLine(a.program, a.arguments, QStringLiteral("%F"));
  }
  return linesToBytes(lines);
}

// One word of a command line as GLib's shell-like parser reads it (the
// file managers' own quoting of the paths is the same): in single quotes,
// each single quote inside written as '\''.
QString shellWord(const QString& text) {
  QString quoted = text;
  // The quote is closed, an escaped quote is added and the quote is opened again: it's becomes
  // 'it'\''s'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Quoting each word, the program included, keeps blanks, "$" and "*" from being interpreted.
// Doubling "%" is left to fileListCommand because scriptFile needs the plain command.
QString shellCommand(const FileManagerAction& action) {
  QStringList words{shellWord(action.program)};
  for (const QString& arg : action.arguments) words << shellWord(arg);
  return words.join(QLatin1Char(' '));
}

// A command in which the file manager replaces "%F" by the selected paths
// and reads "%%" as "%".
QString fileListCommand(const FileManagerAction& action) {
  // The doubling comes before " %F" is appended, so that the placeholder keeps its single "%". An
  // argument 50% ends up as '50%%' %F.
  return shellCommand(action).replace(QLatin1Char('%'), QStringLiteral("%%")) +
         QStringLiteral(" %F");
}

QByteArray nemoActionFile(const FileManagerAction& action) {
  QStringList lines{
      QStringLiteral("[Nemo Action]"),
      QStringLiteral("Active=true"),
      QStringLiteral("Name=") + escapeValue(action.caption),
      QStringLiteral("Comment=") + escapeValue(action.caption),
      QStringLiteral("Exec=") + escapeValue(fileListCommand(action)),
  };
  if (!action.icon.isEmpty()) lines << QStringLiteral("Icon-Name=") + escapeValue(action.icon);
  // Each path in single quotes, as shellWord quotes.
  lines << QStringLiteral("Selection=notnone") << QStringLiteral("Extensions=any;")
        << QStringLiteral("Quote=single");
  return linesToBytes(lines);
}

// isOurScript compares this line exactly, so changing its wording would leave scripts already on
// disk unrecognised and they would no longer be replaced or removed.
QString scriptMarker(const QString& group) {
  return QStringLiteral("# Written for ") + group +
         QStringLiteral(" by the library programs; removing their file associations removes it.");
}

// A script of the scripts folder: the file manager runs it in the folder
// shown, with the names of the selected items as its arguments.
QByteArray scriptFile(const QString& group, const FileManagerAction& action) {
  // The marker has to be the second line, where isOurScript looks for it. "$@" in double quotes
  // passes each selected name on as one argument, even with blanks in it, and exec lets the
  // program take the shell's place.
  return "#!/bin/sh\n" + scriptMarker(group).toUtf8() + '\n' + "exec " +
         platform::text::encodeFileName(shellCommand(action)) + " \"$@\"\n";
}

// Numbers start at 1, so the action at index 0 with the caption Open is named "1 Open". A changed
// caption or position gives another name; the old script is still found by its marker and removed.
QString scriptName(int index, const FileManagerAction& action) {
  return QString::number(index + 1) + QLatin1Char(' ') + action.caption;
}

bool isOurScript(const QString& path, const QString& group) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Skips the "#!" line. Both reads are bounded because the scripts folder can hold files of any
  // kind, including ones with no line ends at all.
  file.readLine(256);
  // Trimming removes the line end, which readLine keeps.
  return file.readLine(1024).trimmed() == scriptMarker(group).toUtf8();
}

QString thunarAction(const QString& group, const FileManagerAction& action) {
  const auto element = [](const QString& name, const QString& text) {
    // Passing both texts in one arg() call matters: the command holds "%" signs, and a second,
    // chained call could take a "%1" in the text for its own placeholder.
    return QStringLiteral("\t<%1>%2</%1>\n").arg(name, text.toHtmlEscaped());
  };
  QString xml = QStringLiteral("<action>\n");
  xml += element(QStringLiteral("icon"), action.icon);
  xml += element(QStringLiteral("name"), action.caption);
  // mergedThunarActions recognises the group's actions by this "<group>-" prefix.
  xml += element(QStringLiteral("unique-id"), group + QLatin1Char('-') + action.id);
  xml += element(QStringLiteral("command"), fileListCommand(action));
  xml += element(QStringLiteral("description"), action.caption);
  xml += element(QStringLiteral("patterns"), QStringLiteral("*"));
  for (const char* kind :
       {"directories", "audio-files", "image-files", "other-files", "text-files", "video-files"})
    xml += QStringLiteral("\t<%1/>\n").arg(QLatin1String(kind));
  return xml + QStringLiteral("</action>\n");
}

// Stands in when no system folder offers an actions file and when the user's file is blank.
const QString kEmptyThunarFile =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n");
// Marks a custom actions file the library programs made; it goes when the
// file manager writes the file again.
const QString kThunarStartMarker = QStringLiteral(
    "<!-- Made by the library programs; removing their file associations removes "
    "this file while it is unchanged. -->");

// Where the XML after a leading declaration begins (older writers of the
// file put its attributes in an order the reader refuses).
qsizetype afterDeclaration(const QString& text) {
  if (!text.startsWith(QStringLiteral("<?xml"))) return 0;
  // For <?xml version="1.0"?> the "?>" is found at 19 and the result is 21, the index just behind
  // it. Without a declaration, or with one that is not closed, the result is 0 and the whole text
  // counts as body.
  const qsizetype end = text.indexOf(QStringLiteral("?>"));
  return end < 0 ? 0 : end + 2;
}

// `existing` (a custom actions file) without the group's actions and with
// `ours` before its closing tag; nothing when it is no well-formed actions
// file. Everything else keeps its characters.
std::optional<QString> mergedThunarActions(const QString& existing, const QString& group,
                                           const QString& ours) {
  const QString text = existing.trimmed().isEmpty() ? kEmptyThunarFile : existing;
  // The reader sees only the body, so the offsets below count from there; the declaration is put
  // back unchanged when the result is assembled.
  const qsizetype start = afterDeclaration(text);
  const QString body = text.mid(start);
  QXmlStreamReader reader(body);
  // Offsets in `body`. After a start or an end tag the reader stands just
  // behind it, so a tag begins at the last "<name" before that.
  QList<std::pair<qsizetype, qsizetype>> dropped;
  qsizetype actionStart = 0, closing = -1;
  // The number of open elements: 1 inside the root, 2 inside an action, 3 inside one of its
  // fields. `mine` belongs to the action now open and is reset when the next one starts.
  int depth = 0;
  bool mine = false;
  const QString idPrefix = group + QLatin1Char('-');
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      if (depth == 1 && reader.name() != u"actions") return std::nullopt;
      if (depth == 2) {
        // In "<actions><action>" the reader stands at 17 after the second tag, and searching
        // backwards finds "<action" at 9 rather than the root's at 0.
        actionStart =
            body.lastIndexOf(QLatin1Char('<') + reader.name().toString(), reader.characterOffset());
        mine = false;
      }
      if (depth == 3 && reader.name() == u"unique-id") {
        // readElementText also consumes the closing tag, so the loop gets no end element for it
        // and the depth has to be lowered here. Otherwise the action's own end would not be seen
        // at depth 2 and nothing would be dropped.
        mine = reader.readElementText().startsWith(idPrefix);
        --depth;
      }
    } else if (reader.isEndElement()) {
      if (depth == 2 && mine) dropped.append({actionStart, reader.characterOffset()});
      if (depth == 1)
        closing = body.lastIndexOf(QStringLiteral("</") + reader.name().toString(),
                                   reader.characterOffset());
      --depth;
    }
  }
  // A parse error also ends the loop, so it is tested only here. A root written as "<actions/>"
  // has no closing tag to insert before and gives nothing as well.
  if (reader.hasError() || closing < 0) return std::nullopt;
  QString merged = text.left(start);
  qsizetype at = 0;
  for (auto [from, to] : dropped) {
    merged += body.mid(at, from - at);
    // The line end after a dropped action goes with it, since thunarAction ends each action with
    // one. Adding a group and taking it out again thus gives back the same text, which
    // mergeThunarActions relies on to recognise an unchanged file.
    at = to < body.size() && body[to] == QLatin1Char('\n') ? to + 1 : to;
  }
  return merged + body.mid(at, closing - at) + ours + body.mid(closing);
}

// Blank lines at the end are dropped because linesToBytes adds a line end of its own: "a\n" splits
// into "a" and an empty text, and writing both back would add one more blank line on each pass.
QStringList readLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

bool isGroupHeader(const QString& line) {
  return line.trimmed().startsWith(QLatin1Char('['));
}

// Index of the line "<key>=..." inside `group`, or -1; `groupAt` receives the
// header's index (-1 when the group is missing).
int findKeyLine(const QStringList& lines, const QString& group, const QString& key, int& groupAt) {
  // `groupAt` is set even when the key is not found, so a caller can insert the key right after an
  // existing header instead of adding a second group.
  groupAt = lines.indexOf(QLatin1Char('[') + group + QLatin1Char(']'));
  if (groupAt < 0) return -1;
  for (int i = groupAt + 1; i < lines.size() && !isGroupHeader(lines[i]); ++i) {
    // Requiring a position above 0 passes over lines without "=" and lines that have nothing in
    // front of it.
    const int eq = lines[i].indexOf(QLatin1Char('='));
    if (eq > 0 && lines[i].left(eq).trimmed() == key) return i;
  }
  return -1;
}

const QString kDefaultsGroup = QStringLiteral("Default Applications");
const QString kEntryGroup = QStringLiteral("Desktop Entry");
const QString kItemsListKey = QStringLiteral("ItemsList");

// The lines of the actions folder's order file with the group's ids taken
// out of its list and `ours` put at the list's end; nothing when the file
// would then say nothing.
QStringList orderedItems(QStringList lines, const QString& group, const QStringList& ours) {
  int groupAt = -1;
  const int at = findKeyLine(lines, kEntryGroup, kItemsListKey, groupAt);
  // A missing group is added at the end, behind a blank line when the file has other content. `at`
  // is -1 in this case, so the list line is inserted below the new header.
  if (groupAt < 0) {
    if (!lines.isEmpty()) lines << QString();
    lines << QLatin1Char('[') + kEntryGroup + QLatin1Char(']');
    groupAt = static_cast<int>(lines.size()) - 1;
  }
  QStringList items;
  // Takes all text behind the first "=". For the group "lib" and ours {lib-y}, the line
  // "ItemsList=a;lib-x;" splits into "a", "lib-x" and an empty part; the last two are removed, and
  // the result is "ItemsList=a;lib-y;".
  if (at >= 0) items = lines[at].section(QLatin1Char('='), 1).split(QLatin1Char(';'));
  items.removeIf([&](const QString& item) {
    return item.trimmed().isEmpty() || item.trimmed().startsWith(group + QLatin1Char('-'));
  });
  items += ours;
  // An empty list gets no ";", so the line is exactly "ItemsList=", the form that the check for an
  // empty file compares with.
  const QString line = kItemsListKey + QLatin1Char('=') + items.join(QLatin1Char(';')) +
                       (items.isEmpty() ? QString() : QStringLiteral(";"));
  if (at >= 0)
    lines[at] = line;
  else
    lines.insert(groupAt + 1, line);
  QStringList said = lines;
  said.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
  if (said == QStringList{QLatin1Char('[') + kEntryGroup + QLatin1Char(']'),
                          kItemsListKey + QLatin1Char('=')})
    return {};
  return lines;
}

}  // namespace

// The folders are passed in rather than looked up here, so paths are built below whatever the
// caller names. The two refresh hooks start out as the static functions that run the desktop's
// tools.
DesktopIntegration::DesktopIntegration(QString dataFolder, QString configFolder,
                                       QStringList systemConfigFolders)
    : m_dataFolder(std::move(dataFolder)),
      m_configFolder(std::move(configFolder)),
      m_systemConfigFolders(std::move(systemConfigFolders)),
      m_refresh(&DesktopIntegration::runDesktopTools),
      m_iconRefresh(&DesktopIntegration::updateIconCache) {}

QString DesktopIntegration::standardDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DesktopIntegration::standardConfigFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QStringList DesktopIntegration::standardSystemConfigFolders() {
  // The first entry is the user's writable folder; the system folders follow.
  return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1);
}

// Takes the data folder, not the folder of the changed file, as each tool works on a whole tree. A
// tool that is not installed, or whose folder does not exist, is skipped; execute waits for each
// tool to finish, and its exit code is not looked at.
void DesktopIntegration::runDesktopTools(const QString& dataFolder) {
  const std::pair<QString, QString> tools[] = {
      {QStringLiteral("update-mime-database"), dataFolder + QStringLiteral("/mime")},
      {QStringLiteral("update-desktop-database"), dataFolder + QStringLiteral("/applications")},
  };
  for (const auto& [tool, folder] : tools) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (!exe.isEmpty() && QFileInfo(folder).isDir()) QProcess::execute(exe, {folder});
  }
}

void DesktopIntegration::updateIconCache(const QString& dataFolder) {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache"));
  const QString theme = dataFolder + QStringLiteral("/icons/hicolor");
  // The user's theme folder has no index of its own; the system's holds it.
  if (!exe.isEmpty() && QFileInfo(theme).isDir())
    QProcess::execute(exe, {QStringLiteral("--quiet"), QStringLiteral("--ignore-theme-index"),
                            QStringLiteral("--force"), theme});
}

void DesktopIntegration::refresh() {
  // An empty hook means that no tools are run.
  if (m_refresh) m_refresh(m_dataFolder);
}

QString DesktopIntegration::mimePackageFile(const QString& mimeType) const {
  // The file is named after the part behind the slash: "application/x-foo" gives "x-foo.xml".
  // Types that differ only in front of the slash share one file.
  const QString subtype = mimeType.section(QLatin1Char('/'), 1);
  return m_dataFolder + QStringLiteral("/mime/packages/") + subtype + QStringLiteral(".xml");
}

void DesktopIntegration::installMimeType(const MimeTypeInfo& info) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("mime-info"));
  w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  w.writeStartElement(QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), info.type);
  w.writeTextElement(QStringLiteral("comment"), info.comment);
  for (const QString& glob : info.globs) {
    // The empty element's tag stays open until the next element is written, so its attribute has
    // to follow at once.
    w.writeEmptyElement(QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), glob);
  }
  if (!info.icon.isEmpty()) {
    w.writeEmptyElement(QStringLiteral("generic-icon"));
    w.writeAttribute(QStringLiteral("name"), info.icon);
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  // The same info gives the same bytes, so installing a type again neither touches the file nor
  // rebuilds the database.
  if (writeFileAtomically(mimePackageFile(info.type), xml)) refresh();
}

void DesktopIntegration::removeMimeType(const QString& mimeType) {
  if (removeFile(mimePackageFile(mimeType))) refresh();
}

QString DesktopIntegration::desktopEntryFile(const QString& fileId) const {
  return m_dataFolder + QStringLiteral("/applications/") + fileId + kDesktopSuffix;
}

// Optional keys are left out when empty, instead of being written without a value. `fieldCode`
// goes in unquoted through execLine, so it must be a bare code such as "%F" or empty.
void DesktopIntegration::installDesktopEntry(const DesktopEntry& entry) {
  QStringList lines{
      QStringLiteral("[Desktop Entry]"),
      QStringLiteral("Type=Application"),
      QStringLiteral("Name=") + escapeValue(entry.name),
  };
  if (!entry.comment.isEmpty()) lines << QStringLiteral("Comment=") + escapeValue(entry.comment);
  lines << QStringLiteral("Exec=") + execLine(entry.program, entry.arguments, entry.fieldCode);
  if (!entry.icon.isEmpty()) lines << QStringLiteral("Icon=") + escapeValue(entry.icon);
  if (!entry.mimeTypes.isEmpty()) lines << QStringLiteral("MimeType=") + listValue(entry.mimeTypes);
  lines << QStringLiteral("Terminal=false");
  if (writeFileAtomically(desktopEntryFile(entry.fileId), linesToBytes(lines))) refresh();
}

void DesktopIntegration::removeDesktopEntry(const QString& fileId) {
  if (removeFile(desktopEntryFile(fileId))) refresh();
}

QString DesktopIntegration::mimeAppsFile() const {
  return m_dataFolder + QStringLiteral("/applications/mimeapps.list");
}

void DesktopIntegration::setDefaultApplication(const QString& mimeType, const QString& fileId) {
  QStringList lines = readLines(mimeAppsFile());
  // The id in the list is the entry's file name with its suffix, for instance
  // "application/x-foo=viewer.desktop;". This line replaces the type's whole previous list.
  const QString line = mimeType + QLatin1Char('=') + fileId + kDesktopSuffix + QLatin1Char(';');
  int groupAt = -1;
  const int at = findKeyLine(lines, kDefaultsGroup, mimeType, groupAt);
  if (at >= 0) {
    lines[at] = line;
  } else if (groupAt >= 0) {
    // Placed directly below the header, which keeps it inside the group whatever follows.
    lines.insert(groupAt + 1, line);
  } else {
    if (!lines.isEmpty()) lines << QString();
    lines << QLatin1Char('[') + kDefaultsGroup + QLatin1Char(']') << line;
  }
  writeFileAtomically(mimeAppsFile(), linesToBytes(lines));
}

void DesktopIntegration::removeDefaultApplication(const QString& mimeType, const QString& fileId) {
  QStringList lines = readLines(mimeAppsFile());
  int groupAt = -1;
  const int at = findKeyLine(lines, kDefaultsGroup, mimeType, groupAt);
  if (at < 0) return;
  const QString apps = lines[at].section(QLatin1Char('='), 1).trimmed();
  // Only the first application of the list is the default. With "other.desktop;viewer.desktop;"
  // and the id "viewer", another program has been made the default, so the line stays.
  if (apps.section(QLatin1Char(';'), 0, 0) != fileId + kDesktopSuffix) return;
  lines.removeAt(at);
  // A file left with nothing but the empty group says nothing.
  QStringList said = lines;
  said.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
  if (said == QStringList{QLatin1Char('[') + kDefaultsGroup + QLatin1Char(']')})
    removeFile(mimeAppsFile());
  else
    writeFileAtomically(mimeAppsFile(), linesToBytes(lines));
}

QString DesktopIntegration::iconFile(const QString& context, const QString& name, int size) const {
  // arg() applies to this literal alone, before the other parts are joined on, so a "%" in a
  // folder or icon name is left as it is. The size 48 gives "48x48".
  return m_dataFolder + QStringLiteral("/icons/hicolor/%1x%1/").arg(size) + context +
         QLatin1Char('/') + name + QStringLiteral(".png");
}

QString DesktopIntegration::iconCacheFile() const {
  return m_dataFolder + QStringLiteral("/icons/hicolor/icon-theme.cache");
}

void DesktopIntegration::installIcons(const QList<ThemeIcon>& icons) {
  bool written = false;
  // "|=" does not stop at the first true result, so all icons are written even after one has
  // changed; "||" would skip the rest.
  for (const ThemeIcon& icon : icons)
    written |= writeFileAtomically(iconFile(icon.context, icon.name, icon.size), icon.png);
  // The cache is rebuilt once for the whole list, and also when no icon changed but the cache file
  // is missing.
  if ((written || !QFile::exists(iconCacheFile())) && m_iconRefresh) m_iconRefresh(m_dataFolder);
}

void DesktopIntegration::installIcon(const QString& context, const QString& name, int size,
                                     const QByteArray& png) {
  installIcons({ThemeIcon{context, name, size, png}});
}

void DesktopIntegration::removeIcons(const QList<ThemeIcon>& icons) {
  const QString theme = m_dataFolder + QStringLiteral("/icons/hicolor");
  bool removed = false;
  // An icon that is already gone is passed over. After each removal the emptied context and size
  // folders go too, but the theme folder itself stays for the check below.
  for (const ThemeIcon& icon : icons) {
    const QString file = iconFile(icon.context, icon.name, icon.size);
    if (!removeFile(file)) continue;
    removed = true;
    removeEmptyFolders(QFileInfo(file).absolutePath(), theme);
  }
  if (!removed) return;
  // A theme folder left with its cache alone has no icon to index.
  const QStringList left =
      QDir(theme).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  if (left == QStringList{QFileInfo(iconCacheFile()).fileName()}) {
    removeFile(iconCacheFile());
    removeEmptyFolders(theme, m_dataFolder);
  } else if (m_iconRefresh) {
    m_iconRefresh(m_dataFolder);
  }
}

void DesktopIntegration::removeIcon(const QString& context, const QString& name, int size) {
  removeIcons({ThemeIcon{context, name, size, {}}});
}

QString DesktopIntegration::thunarActionsFile() const {
  return m_configFolder + QStringLiteral("/Thunar/uca.xml");
}

// Collects what is on disk rather than what was asked for, so files of actions that no longer
// exist are found too. Scripts are recognised by their content, because their names hold only a
// number and a caption. The order file and the Thunar file are left out since other programs'
// entries may be in them; callers edit those separately.
QStringList DesktopIntegration::fileManagerActionFiles(const QString& group) const {
  QStringList files;
  const QDir actions(actionsFolder(m_dataFolder));
  for (const QString& name :
       actions.entryList({group + QStringLiteral("-*") + kDesktopSuffix}, QDir::Files, QDir::Name))
    files << actions.filePath(name);
  const QString menu = serviceMenuFolder(m_dataFolder) + QLatin1Char('/') + group + kDesktopSuffix;
  if (QFile::exists(menu)) files << menu;
  const QDir nemo(nemoActionsFolder(m_dataFolder));
  for (const QString& name :
       nemo.entryList({group + QStringLiteral("-*") + kNemoSuffix}, QDir::Files, QDir::Name))
    files << nemo.filePath(name);
  const QDir scripts(scriptsFolder(m_dataFolder));
  for (const QString& name : scripts.entryList(QDir::Files, QDir::Name))
    if (isOurScript(scripts.filePath(name), group)) files << scripts.filePath(name);
  return files;
}

// Writes the new set first and then deletes the group's files that are not part of it. If "lib"
// had the actions open and print and is now given only open, "lib-print.desktop" and its
// counterparts go. An empty list is not the same as removeFileManagerActions, as the service menu
// file is still written.
void DesktopIntegration::installFileManagerActions(const QString& group,
                                                   const QList<FileManagerAction>& actions) {
  QStringList kept;
  const auto keep = [&](const QString& path, const QByteArray& bytes, QFile::Permissions extra) {
    // Recorded whether or not the file needed writing. The paths are cleaned here and again in the
    // comparison below; two spellings of one path would get a file deleted that was just written.
    kept << QDir::cleanPath(path);
    writeFileAtomically(kept.last(), bytes, extra);
  };
  QString thunar;
  for (int i = 0; i < actions.size(); ++i) {
    const FileManagerAction& action = actions[i];
    keep(actionsFolder(m_dataFolder) + QLatin1Char('/') + actionFileName(group, action.id),
         actionFile(action), {});
    keep(nemoActionsFolder(m_dataFolder) + QLatin1Char('/') + group + QLatin1Char('-') + action.id +
             kNemoSuffix,
         nemoActionFile(action), {});
    // The executable bits are part of the comparison in holds(), so a script that lost them is
    // written again even if its text is the same.
    keep(scriptsFolder(m_dataFolder) + QLatin1Char('/') + scriptName(i, action),
         scriptFile(group, action), QFile::ExeOwner | QFile::ExeUser);
    thunar += thunarAction(group, action);
  }
  // The file manager of KDE only runs service menus of the user's folder
  // that are marked executable.
  keep(serviceMenuFolder(m_dataFolder) + QLatin1Char('/') + group + kDesktopSuffix,
       serviceMenuFile(actions), QFile::ExeOwner | QFile::ExeUser);
  for (const QString& file : fileManagerActionFiles(group))
    if (!kept.contains(QDir::cleanPath(file))) removeFile(file);
  QStringList ids;
  // These ids must equal the action file names without their suffix, as actionFileName builds
  // them.
  for (const FileManagerAction& action : actions) ids << group + QLatin1Char('-') + action.id;
  orderActions(group, ids);
  mergeThunarActions(group, thunar);
}

void DesktopIntegration::orderActions(const QString& group, const QStringList& ids) {
  const QString file = actionsOrderFile(m_dataFolder);
  // With no order file and nothing to put in it there is no reason to create one. An existing file
  // is still processed with empty `ids`, which takes the group's entries out.
  if (!QFileInfo::exists(file) && ids.isEmpty()) return;
  const QStringList lines = orderedItems(readLines(file), group, ids);
  if (lines.isEmpty())
    removeFile(file);
  else
    writeFileAtomically(file, linesToBytes(lines));
}

// The order of steps matters: the order file lies in the actions folder, so it has to be dealt
// with before the folders are cleared, or the leftover file would keep that folder in place.
void DesktopIntegration::removeFileManagerActions(const QString& group) {
  for (const QString& file : fileManagerActionFiles(group)) removeFile(file);
  orderActions(group, {});
  for (const QString& folder : {actionsFolder(m_dataFolder), serviceMenuFolder(m_dataFolder),
                                nemoActionsFolder(m_dataFolder), scriptsFolder(m_dataFolder)})
    removeEmptyFolders(folder, m_dataFolder);
  mergeThunarActions(group, QString());
}

// The text a new user file starts from: the first system folder with a readable actions file wins,
// so its default actions are carried over; otherwise an empty list is used. mergeThunarActions
// calls this again on removal to compare, so the result must depend only on those system files.
QString DesktopIntegration::thunarStart() const {
  QString start = kEmptyThunarFile;
  for (const QString& folder : m_systemConfigFolders) {
    QFile defaults(folder + QStringLiteral("/Thunar/uca.xml"));
    if (defaults.open(QIODevice::ReadOnly)) {
      start = QString::fromUtf8(defaults.readAll());
      break;
    }
  }
  // The marker on a line of its own, after the declaration when there is one.
  const qsizetype at = afterDeclaration(start);
  return start.insert(
      at, at > 0 ? QLatin1Char('\n') + kThunarStartMarker : kThunarStartMarker + QLatin1Char('\n'));
}

void DesktopIntegration::mergeThunarActions(const QString& group, const QString& ours) {
  QFile file(thunarActionsFile());
  if (!file.exists() && ours.isEmpty()) return;
  QString existing = thunarStart();
  if (file.exists()) {
    // An existing file that cannot be read must not be treated as missing; the starting text would
    // then replace the user's own actions.
    if (!file.open(QIODevice::ReadOnly))
      throw Error(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()), 0,
                  ErrorKind::Io);
    existing = QString::fromUtf8(file.readAll());
  }
  const std::optional<QString> merged = mergedThunarActions(existing, group, ours);
  // A file that is not a well-formed actions list is left exactly as it is, and the group's
  // actions are not added to it.
  if (!merged) return;
  // On removal, a result equal to the starting text means that nothing but the library's own work
  // was in the file, so it is deleted. Any other content, or system defaults that have changed
  // since, makes the texts differ and the file is kept without the group's actions.
  if (!ours.isEmpty() || *merged != thunarStart()) {
    writeFileAtomically(thunarActionsFile(), merged->toUtf8());
    return;
  }
  removeFile(thunarActionsFile());
  removeEmptyFolders(QFileInfo(thunarActionsFile()).absolutePath(), m_configFolder);
}

}  // namespace platform::registry
