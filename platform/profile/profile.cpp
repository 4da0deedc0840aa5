#include "platform/profile/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/text/encoding.h"

namespace platform::profile {
namespace {

enum class LineKind { Other, Section, Key };

// One line of the file. `text` is the line as it stands (written back
// unchanged unless the line is edited); `name` and `value` are what a section
// header or a key line means.
struct Line {
  QString text;
  LineKind kind = LineKind::Other;
  QString name;
  QString value;
};

bool isBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only blanks and tabs are trimmed: an ideographic space at the edge of a
// Chinese value is part of the value.
QString trimBlanks(QStringView s) {
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && isBlank(s[first])) ++first;
  while (last > first && isBlank(s[last - 1])) --last;
  return s.mid(first, last - first).toString();
}

QString unquote(QString value) {
  if (value.size() >= 2) {
    const QChar q = value.front();
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q) {
      return value.mid(1, value.size() - 2);
    }
  }
  return value;
}

bool sameName(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// True the first time `name` is met in `seen`, names compared as sameName
// compares them.
bool firstSighting(QSet<QString>& seen, const QString& name) {
  const qsizetype before = seen.size();
  seen.insert(name.toCaseFolded());
  return seen.size() != before;
}

Line parseLine(QString text) {
  Line line;
  const QString trimmed = trimBlanks(text);
  if (trimmed.startsWith(QLatin1Char('['))) {
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    line.kind = LineKind::Section;
    line.name = trimBlanks(QStringView(trimmed).mid(1, close < 0 ? -1 : close - 1));
  } else if (!trimmed.startsWith(QLatin1Char(';'))) {
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq > 0) {
      QString name = trimBlanks(QStringView(trimmed).left(eq));
      if (!name.isEmpty()) {
        line.kind = LineKind::Key;
        line.name = std::move(name);
        line.value = unquote(trimBlanks(QStringView(trimmed).mid(eq + 1)));
      }
    }
  }
  line.text = std::move(text);
  return line;
}

// The bytes of the file at `path`; nothing when there is no file.
std::optional<QByteArray> readBytes(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    throw Error(QStringLiteral("Cannot read the settings file ") + path + QStringLiteral(": ") +
                    (info.isDir() ? QStringLiteral("it is a folder") : file.errorString()),
                0, ErrorKind::Io);
  }
  return file.readAll();
}

// The file as a list of lines, edited in memory and written back whole.
class Document {
 public:
  static Document parse(QByteArray bytes) {
    Document doc;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QList<QByteArray> pieces = bytes.split('\n');
    if (!pieces.isEmpty() && pieces.back().isEmpty()) pieces.removeLast();
    doc.m_lines.reserve(pieces.size());
    for (QByteArray& piece : pieces) {
      if (piece.endsWith('\r')) piece.chop(1);
      doc.m_lines.push_back(parseLine(text::decodeAnsi(piece)));
    }
    doc.indexKeys();
    return doc;
  }

  void write(const QString& path) const {
    QByteArray bytes;
    for (const Line& line : m_lines) {
      bytes += text::encodeAnsi(line.text);
      bytes += "\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      throw Error(QStringLiteral("Cannot write the settings file ") + path + QStringLiteral(": ") +
                      file.errorString(),
                  0, ErrorKind::Io);
    }
  }

  // The lines below each header of `section`, as [begin, end) index pairs,
  // in file order.
  std::vector<std::pair<size_t, size_t>> bodiesOf(const QString& section) const {
    std::vector<std::pair<size_t, size_t>> bodies;
    for (size_t i = 0; i < m_lines.size(); ++i) {
      if (m_lines[i].kind != LineKind::Section || !sameName(m_lines[i].name, section)) continue;
      size_t end = i + 1;
      while (end < m_lines.size() && m_lines[end].kind != LineKind::Section) ++end;
      bodies.emplace_back(i + 1, end);
      i = end - 1;
    }
    return bodies;
  }

  // Calls `visit` for the first line of each distinct key of `section`, in
  // one pass over the file.
  template <class Visit>
  void forEachKey(const QString& section, Visit visit) const {
    QSet<QString> seen;
    for (auto [begin, end] : bodiesOf(section)) {
      for (size_t i = begin; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Key && firstSighting(seen, line.name)) visit(line);
      }
    }
  }

  std::optional<size_t> findKey(const QString& section, const QString& key) const {
    if (m_keyIndex) {
      const auto keys = m_keyIndex->constFind(section.toCaseFolded());
      if (keys == m_keyIndex->constEnd()) return std::nullopt;
      const auto at = keys->constFind(key.toCaseFolded());
      return at == keys->constEnd() ? std::nullopt : std::optional<size_t>(*at);
    }
    for (auto [begin, end] : bodiesOf(section)) {
      for (size_t i = begin; i < end; ++i) {
        if (m_lines[i].kind == LineKind::Key && sameName(m_lines[i].name, key)) return i;
      }
    }
    return std::nullopt;
  }

  QStringList sectionNames() const {
    QStringList names;
    QSet<QString> seen;
    for (const Line& line : m_lines) {
      if (line.kind == LineKind::Section && firstSighting(seen, line.name)) names.append(line.name);
    }
    return names;
  }

  const Line& at(size_t i) const { return m_lines[i]; }

  void replace(size_t i, const QString& text) {
    m_keyIndex.reset();
    m_lines[i] = parseLine(text);
  }

  void insert(size_t i, const QString& text) {
    m_keyIndex.reset();
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(i), parseLine(text));
  }

  void append(const QString& text) {
    m_keyIndex.reset();
    m_lines.push_back(parseLine(text));
  }

  // Where a new key of the section starting at `body` goes: after its last key.
  size_t insertionPoint(std::pair<size_t, size_t> body) const {
    size_t at = body.first;
    for (size_t i = body.first; i < body.second; ++i) {
      if (m_lines[i].kind == LineKind::Key) at = i + 1;
    }
    return at;
  }

  bool endsWithBlankLine() const {
    return m_lines.empty() || trimBlanks(m_lines.back().text).isEmpty();
  }

  // Removes the lines for which `drop(index)` is true; true when any went.
  template <class Drop>
  bool removeIf(Drop drop) {
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
      if (!drop(i)) kept.push_back(std::move(m_lines[i]));
    }
    const bool changed = kept.size() != m_lines.size();
    if (changed) m_keyIndex.reset();
    m_lines = std::move(kept);
    return changed;
  }

 private:
  // Where the first line of each key stands, by section, names case folded:
  // what findKey would find by walking the sections' bodies.
  void indexKeys() {
    KeyIndex index;
    QHash<QString, size_t>* keys = nullptr;  // of the section being read
    for (size_t i = 0; i < m_lines.size(); ++i) {
      const Line& line = m_lines[i];
      if (line.kind == LineKind::Section) {
        keys = &index[line.name.toCaseFolded()];
      } else if (line.kind == LineKind::Key && keys) {
        const QString name = line.name.toCaseFolded();
        if (!keys->contains(name)) keys->insert(name, i);
      }
    }
    m_keyIndex = std::move(index);
  }

  using KeyIndex = QHash<QString, QHash<QString, size_t>>;
  std::vector<Line> m_lines;
  // Kept while the lines are as parsed; an edit drops it, and findKey then
  // walks the lines.
  std::optional<KeyIndex> m_keyIndex;
};

// The files a thread's write batch holds, by path; null without a batch.
struct HeldFiles {
  int depth = 0;
  std::map<QString, Document> changed;
};
thread_local HeldFiles* held = nullptr;

// The files parsed last, each with the bytes it was parsed from. Settings
// are read a key at a time, a hundred keys at a start: each read still reads
// the file, and parses it again only when its bytes differ.
struct ParsedFile {
  QByteArray bytes;
  std::shared_ptr<const Document> doc;
};
constexpr size_t kParsedFilesKept = 16;
QMutex& parsedMutex() {
  static QMutex mutex;
  return mutex;
}
std::map<QString, ParsedFile>& parsedFiles() {
  static std::map<QString, ParsedFile> files;
  return files;
}

std::shared_ptr<const Document> parsed(const QString& path, const QByteArray& bytes) {
  {
    const QMutexLocker lock(&parsedMutex());
    const auto found = parsedFiles().find(path);
    if (found != parsedFiles().end() && found->second.bytes == bytes) return found->second.doc;
  }
  auto doc = std::make_shared<const Document>(Document::parse(bytes));
  const QMutexLocker lock(&parsedMutex());
  if (parsedFiles().size() >= kParsedFilesKept) parsedFiles().clear();
  parsedFiles().insert_or_assign(path, ParsedFile{bytes, doc});
  return doc;
}

// The file as a thread's write batch holds it, else as it is on disk.
std::shared_ptr<const Document> read(const QString& path) {
  if (held) {
    if (const auto at = held->changed.find(path); at != held->changed.end())
      return std::make_shared<const Document>(at->second);
  }
  const std::optional<QByteArray> bytes = readBytes(path);
  if (!bytes) return std::make_shared<const Document>();
  return parsed(path, *bytes);
}

// A copy of the file to edit.
Document load(const QString& path) {
  return *read(path);
}

void save(const Document& doc, const QString& path) {
  if (held) {
    held->changed.insert_or_assign(path, doc);
    return;
  }
  doc.write(path);
}

bool hasLineBreak(const QString& s) {
  return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void refuse(const QString& what, const QString& path) {
  throw Error(
      QStringLiteral("Cannot write ") + what + QStringLiteral(" to the settings file ") + path, 0,
      ErrorKind::Format);
}

void checkWritable(const QString& path, const QString& section, const QString& key,
                   const QString& value) {
  if (hasLineBreak(section) || section.contains(QLatin1Char(']'))) {
    refuse(QStringLiteral("the section name \"") + section + QLatin1Char('"'), path);
  }
  if (key.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('=')) ||
      key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('['))) {
    refuse(QStringLiteral("the key name \"") + key + QLatin1Char('"'), path);
  }
  if (hasLineBreak(value)) refuse(QStringLiteral("a value with a line break"), path);
}

}  // namespace

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue) {
  const std::shared_ptr<const Document> doc = read(path);
  const auto at = doc->findKey(trimBlanks(section), trimBlanks(key));
  return at ? doc->at(*at).value : defaultValue;
}

void writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value) {
  const QString sectionName = trimBlanks(section);
  const QString keyName = trimBlanks(key);
  checkWritable(path, sectionName, keyName, value);
  Document doc = load(path);
  if (const auto at = doc.findKey(sectionName, keyName)) {
    doc.replace(*at, doc.at(*at).name + QLatin1Char('=') + value);
  } else if (const auto bodies = doc.bodiesOf(sectionName); !bodies.empty()) {
    doc.insert(doc.insertionPoint(bodies.front()), keyName + QLatin1Char('=') + value);
  } else {
    if (!doc.endsWithBlankLine()) doc.append(QString());
    doc.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
    doc.append(keyName + QLatin1Char('=') + value);
  }
  save(doc, path);
}

QStringList readSection(const QString& path, const QString& section) {
  QStringList lines;
  read(path)->forEachKey(trimBlanks(section), [&](const Line& line) {
    lines.append(line.name + QLatin1Char('=') + line.value);
  });
  return lines;
}

QStringList keyNames(const QString& path, const QString& section) {
  QStringList names;
  read(path)->forEachKey(trimBlanks(section), [&](const Line& line) { names.append(line.name); });
  return names;
}

QStringList sectionNames(const QString& path) {
  return read(path)->sectionNames();
}

void deleteKey(const QString& path, const QString& section, const QString& key) {
  const QString sectionName = trimBlanks(section);
  const QString keyName = trimBlanks(key);
  Document doc = load(path);
  const auto bodies = doc.bodiesOf(sectionName);
  const bool changed = doc.removeIf([&](size_t i) {
    const Line& line = doc.at(i);
    if (line.kind != LineKind::Key || !sameName(line.name, keyName)) return false;
    for (auto [begin, end] : bodies) {
      if (i >= begin && i < end) return true;
    }
    return false;
  });
  if (changed) save(doc, path);
}

void deleteSection(const QString& path, const QString& section) {
  Document doc = load(path);
  const auto bodies = doc.bodiesOf(trimBlanks(section));
  const bool changed = doc.removeIf([&](size_t i) {
    for (auto [begin, end] : bodies) {
      if (i + 1 >= begin && i < end) return true;  // the header sits just before its body
    }
    return false;
  });
  if (changed) save(doc, path);
}

WriteBatch::WriteBatch() {
  if (!held) held = new HeldFiles;
  ++held->depth;
}

WriteBatch::~WriteBatch() {
  try {
    commit();
  } catch (const std::exception&) {
    // a file that cannot be written keeps what it had
  }
  if (--held->depth == 0) {
    delete held;
    held = nullptr;
  }
}

void WriteBatch::commit() {
  if (held->depth > 1) return;
  std::map<QString, Document> files;
  std::swap(files, held->changed);
  std::optional<Error> failure;
  for (const auto& [path, doc] : files) {
    try {
      doc.write(path);
    } catch (const Error& e) {
      if (!failure) failure = e;
    }
  }
  if (failure) throw *failure;
}

}  // namespace platform::profile
