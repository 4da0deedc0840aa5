/*
 * Converts between ShellLink values and the binary shortcut format. Parsing moves one ByteReader
 * forward through the header, the item id list, the link information, the counted strings and the
 * extra data; header flags tell which of the middle parts are there. Up to three of these parts
 * can name the target, and the first non-empty one wins. Building writes the same order without an
 * item id list. The file functions add disk access, and reading from a file can also fall back on
 * the relative path.
 */
#include "platform/shell/shell_link.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include "platform/error.h"
#include "platform/shell/private/shortcut_file.h"
#include "platform/text/encoding.h"

namespace platform::shell {

namespace {

constexpr quint32 kHeaderSize = 0x4C;
// The shell link class id 00021401-0000-0000-C000-000000000046 as stored.
constexpr char kLinkClsid[] = "\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";

// Up to HasIconLocation, the bits stand in the order in which their parts follow the header.
// IsUnicode marks no part but tells how the counted strings are encoded.
enum LinkFlag : quint32 {
  HasLinkTargetIdList = 0x1,
  HasLinkInfo = 0x2,
  HasName = 0x4,
  HasRelativePath = 0x8,
  HasWorkingDir = 0x10,
  HasArguments = 0x20,
  HasIconLocation = 0x40,
  IsUnicode = 0x80,
};

enum LinkInfoFlag : quint32 {
  VolumeIdAndLocalBasePath = 0x1,
  CommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

constexpr quint32 kLinkInfoHeaderSizeWithUnicode = 0x24;
constexpr quint32 kEnvironmentBlockSignature = 0xA0000001;
constexpr quint32 kEnvironmentBlockSize = 0x314;
constexpr quint32 kFileEntryExtensionSignature = 0xBEEF0004;
constexpr quint32 kDriveFixed = 3;

// Being noreturn lets value-returning functions such as unicodeStringAt end in this call.
[[noreturn]] void throwDamaged(const char* what) {
  throw Error(QStringLiteral("The shortcut file is damaged: %1").arg(QLatin1String(what)), 0,
              ErrorKind::Format);
}

// Reads little-endian fields from a bounded range; any read past its end
// throws instead of touching memory outside the range.
class ByteReader {
 public:
  // Keeps a view and a bare pointer, not copies: the bytes and the part name must outlive the
  // reader.
  ByteReader(QByteArrayView data, const char* part) : m_data(data), m_part(part) {}

  qsizetype pos() const { return m_pos; }
  qsizetype remaining() const { return m_data.size() - m_pos; }

  QByteArrayView take(qsizetype n) {
    // Comparing with what remains, rather than adding n to the position, cannot overflow. The
    // position moves only after the check, so it never passes the end.
    if (n < 0 || n > remaining()) throwDamaged(m_part);
    const QByteArrayView out = m_data.sliced(m_pos, n);
    m_pos += n;
    return out;
  }
  quint8 u8() { return static_cast<quint8>(take(1)[0]); }
  quint16 u16() { return qFromLittleEndian<quint16>(take(2).data()); }
  quint32 u32() { return qFromLittleEndian<quint32>(take(4).data()); }

 private:
  QByteArrayView m_data;
  const char* m_part;
  qsizetype m_pos = 0;
};

// A NUL-terminated ANSI string starting at `offset` inside `range`.
QString ansiStringAt(QByteArrayView range, quint32 offset, const char* part) {
  // An offset equal to the size is refused too, since even an empty string needs its NUL.
  if (offset >= static_cast<quint32>(range.size())) throwDamaged(part);
  const QByteArrayView tail = range.sliced(offset);
  const qsizetype end = tail.indexOf('\0');
  if (end < 0) throwDamaged(part);
  return text::decodeAnsi(tail.first(end));
}

// A NUL-terminated UTF-16 string starting at `offset` inside `range`.
QString unicodeStringAt(QByteArrayView range, quint32 offset, const char* part) {
  if (offset >= static_cast<quint32>(range.size())) throwDamaged(part);
  const QByteArrayView tail = range.sliced(offset);
  // Steps in whole UTF-16 units from the string's start. In the bytes 41 00 00 01 the two zeros in
  // the middle belong to different units and do not end the string. An odd last byte is ignored.
  for (qsizetype i = 0; i + 1 < tail.size(); i += 2) {
    if (tail[i] == '\0' && tail[i + 1] == '\0') return text::decodeUtf16Le(tail.first(i));
  }
  throwDamaged(part);
}

// Adds a separator only where one is missing: "C:\" and "a" give "C:\a", and "C:\a" and "b" give
// "C:\a\b".
QString joinWindowsPath(const QString& base, const QString& suffix) {
  if (suffix.isEmpty()) return base;
  if (base.endsWith(QLatin1Char('\\'))) return base + suffix;
  return base + QLatin1Char('\\') + suffix;
}

// ---- link information ----

QString targetFromLinkInfo(QByteArrayView info) {
  // The range starts at the size field itself, because the offsets below count from there.
  ByteReader r(info, "link information");
  r.u32();  // LinkInfoSize, checked by the caller
  const quint32 headerSize = r.u32();
  // 0x1C bytes are the seven 32-bit fields every header has, from the size to the suffix offset.
  if (headerSize < 0x1C || headerSize > static_cast<quint32>(info.size()))
    throwDamaged("link information");
  const quint32 flags = r.u32();
  r.u32();  // VolumeIDOffset
  const quint32 localBasePathOffset = r.u32();
  const quint32 networkLinkOffset = r.u32();
  const quint32 suffixOffset = r.u32();
  // The two Unicode offsets exist only in a header of 0x24 bytes or more. Reading them from a
  // shorter one would take the data behind it for offsets.
  const bool hasUnicode = headerSize >= kLinkInfoHeaderSizeWithUnicode;
  const quint32 localBasePathOffsetUnicode = hasUnicode ? r.u32() : 0;
  const quint32 suffixOffsetUnicode = hasUnicode ? r.u32() : 0;

  // A zero Unicode offset means that there is no such string, and the ANSI one is used. The suffix
  // must be readable even when it is empty.
  const QString suffix = hasUnicode && suffixOffsetUnicode
                             ? unicodeStringAt(info, suffixOffsetUnicode, "path suffix")
                             : ansiStringAt(info, suffixOffset, "path suffix");
  if (flags & VolumeIdAndLocalBasePath) {
    const QString base = hasUnicode && localBasePathOffsetUnicode
                             ? unicodeStringAt(info, localBasePathOffsetUnicode, "local path")
                             : ansiStringAt(info, localBasePathOffset, "local path");
    // Joined without a separator, so a local base must bring its own. A share name does not, and
    // goes through joinWindowsPath below.
    return base + suffix;
  }
  if (flags & CommonNetworkRelativeLinkAndPathSuffix) {
    if (networkLinkOffset >= static_cast<quint32>(info.size())) throwDamaged("network link");
    ByteReader n(info.sliced(networkLinkOffset), "network link");
    const quint32 size = n.u32();
    // The size counts its own four bytes, which are already read, hence the + 4.
    if (size < 0x14 || size > static_cast<quint32>(n.remaining() + 4)) throwDamaged("network link");
    const QByteArrayView link = info.sliced(networkLinkOffset, size);
    n.u32();  // flags
    const quint32 netNameOffset = n.u32();
    n.u32();  // DeviceNameOffset
    n.u32();  // NetworkProviderType
    // The fixed fields end at 0x14. A name that starts later leaves room for more fields, the
    // first of which is the offset of the Unicode name. Both offsets count from the start of the
    // network link, not of the link information.
    const QString netName = netNameOffset > 0x14
                                ? unicodeStringAt(link, n.u32(), "network name")
                                : ansiStringAt(link, netNameOffset, "network name");
    return joinWindowsPath(netName, suffix);
  }
  return {};
}

// ---- item id list ----

// The long name in a file entry's extension block, when the block is there.
QString longNameFromExtension(QByteArrayView item, qsizetype from) {
  // The signature sits four bytes into a block, after its size and version, so a candidate needs
  // at least eight bytes.
  for (qsizetype at = from; at + 8 <= item.size(); at += 2) {
    if (qFromLittleEndian<quint32>(item.data() + at + 4) != kFileEntryExtensionSignature) continue;
    const quint16 size = qFromLittleEndian<quint16>(item.data() + at);
    // An unusable block gives an empty name instead of an error, and fileEntryName then keeps the
    // short name.
    if (size < 20 || size > item.size() - at) return {};
    const QByteArrayView block = item.sliced(at, size);
    const quint16 version = qFromLittleEndian<quint16>(block.data() + 2);
    // The fixed fields before the name grow with the version: the name starts at 20 for version 3,
    // 38 for 7, 42 for 8 and 46 for 9.
    qsizetype nameAt = 18;
    if (version >= 7) nameAt += 18;
    if (version >= 3) nameAt += 2;
    if (version >= 9) nameAt += 4;
    if (version >= 8) nameAt += 4;
    if (version < 3 || nameAt >= block.size()) return {};
    return unicodeStringAt(block, static_cast<quint32>(nameAt), "item id list");
  }
  return {};
}

// The name of a file or folder item: type, an unused byte, size, date and
// attributes, then the short name (UTF-16 when the type says so), then
// extension blocks that may hold the long name.
QString fileEntryName(QByteArrayView item) {
  constexpr qsizetype kNameAt = 12;
  if (item.size() <= kNameAt) throwDamaged("item id list");
  const bool unicode = static_cast<quint8>(item[0]) & 0x04;
  QString shortName;
  qsizetype afterName = 0;
  if (unicode) {
    shortName = unicodeStringAt(item, kNameAt, "item id list");
    afterName = kNameAt + (shortName.size() + 1) * 2;
  } else {
    const QByteArrayView tail = item.sliced(kNameAt);
    const qsizetype end = tail.indexOf('\0');
    if (end < 0) throwDamaged("item id list");
    shortName = text::decodeAnsi(tail.first(end));
    afterName = kNameAt + end + 1;
  }
  // Extension blocks start at an even offset. An ANSI name of six characters ends at 12 + 6 + 1 =
  // 19, so the search starts at 20; one of five ends at 18 and needs no padding.
  const QString longName = longNameFromExtension(item, afterName + (afterName & 1));
  return longName.isEmpty() ? shortName : longName;
}

// Accepts "C:" and "C:\" with an ASCII letter only.
bool isDriveName(const QString& name) {
  return (name.size() == 2 || (name.size() == 3 && name[2] == QLatin1Char('\\'))) &&
         name[0].isLetter() && name[0].unicode() < 0x80 && name[1] == QLatin1Char(':');
}

// Builds a path from the items of "My Computer": a drive item ("C:\") and
// file or folder items. Items of other kinds (network places, control panel
// entries) give no path.
QString targetFromIdList(QByteArrayView list) {
  ByteReader r(list, "item id list");
  QString path;
  while (true) {
    // The size counts its own two bytes, so 3 is the least that leaves a type byte for item[0]. A
    // zero size ends the list; a list without one runs into the reader's bound and throws.
    const quint16 size = r.u16();
    if (size == 0) break;
    if (size < 3) throwDamaged("item id list");
    const QByteArrayView item = r.take(size - 2);
    const quint8 type = static_cast<quint8>(item[0]);
    if (type == 0x1F) continue;  // the root folder (My Computer and the like)
    // The mask drops the low bits, which vary within a kind: 0x2F counts as a volume, and 0x31 and
    // 0x32 both as file entries.
    switch (type & 0x70) {
      case 0x20: {  // a volume: its name is "C:\" in ANSI
        const qsizetype end = item.indexOf('\0', 1);
        // The name starts after the type byte. For 2F "C:\" 00 the NUL is at 4, so three
        // characters are taken. Without a NUL the name runs to the item's end.
        path = QString::fromLatin1(item.sliced(1, (end < 0 ? item.size() : end) - 1));
        // Volume items that name a shell folder by class id hold no drive.
        if (!isDriveName(path)) return {};
        break;
      }
      case 0x30:
        // A file entry before any drive has nothing to be joined to.
        if (path.isEmpty()) return {};
        path = joinWindowsPath(path, fileEntryName(item));
        break;
      default:
        return {};
    }
  }
  return path;
}

// ---- string data and extra data ----

QString readCountedString(ByteReader& r, bool unicode) {
  // The count is in characters, so a Unicode string takes twice as many bytes. No terminator is
  // stored.
  const quint16 count = r.u16();
  if (unicode) return text::decodeUtf16Le(r.take(qsizetype(count) * 2));
  return text::decodeAnsi(r.take(count));
}

// The unexpanded target of the environment-variable block, or "".
QString targetFromExtraData(ByteReader& r) {
  QString target;
  while (true) {
    const quint32 size = r.u32();
    // The terminal block is required: data that ends without one makes u32 throw.
    if (size < 4) break;  // the terminal block
    if (size < 8) throwDamaged("extra data");
    ByteReader block(r.take(size - 4), "extra data");
    const quint32 signature = block.u32();
    // The fixed size is 4 for the size, 4 for the signature, 260 for the ANSI target and 520 for
    // the UTF-16 one: 788, or 0x314. Blocks with other signatures are skipped whole, as take has
    // already moved past them.
    if (signature == kEnvironmentBlockSignature && size == kEnvironmentBlockSize) {
      const QByteArrayView ansi = block.take(260);
      const QByteArrayView unicode = block.take(520);
      const QString fromUnicode = unicodeStringAt(unicode, 0, "extra data");
      target = fromUnicode.isEmpty() ? ansiStringAt(ansi, 0, "extra data") : fromUnicode;
    }
  }
  return target;
}

// ---- writing ----

void putU16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void putU32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

// Overwrites four bytes that must already be there; it does not grow the array.
void putU32At(QByteArray& out, qsizetype at, quint32 v) {
  qToLittleEndian(v, out.data() + at);
}

// The fields must add up to kHeaderSize: 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 12 = 76, or 0x4C.
QByteArray header(quint32 flags, const ShellLink& link) {
  QByteArray out;
  putU32(out, kHeaderSize);
  out.append(kLinkClsid, 16);
  putU32(out, flags);
  putU32(out, 0);        // file attributes: unknown
  out.append(24, '\0');  // creation, access and write times: unknown
  putU32(out, 0);        // file size: unknown
  putU32(out, static_cast<quint32>(link.iconIndex));
  putU32(out, static_cast<quint32>(link.showCommand));
  out.append(2 + 2 + 4 + 4, '\0');  // hot key and reserved fields
  return out;
}

QByteArray ansiZ(const QString& s) {
  return text::encodeAnsi(s) + QByteArray(1, '\0');
}
QByteArray unicodeZ(const QString& s) {
  return text::encodeUtf16Le(s) + QByteArray(2, '\0');
}

// Link information with a header that also holds the Unicode offsets.
QByteArray linkInfo(const QString& target) {
  const bool network = target.startsWith(QStringLiteral("\\\\"));
  QString base = target;
  QString suffix;
  if (network) {
    // "\\server\share" is the share; what follows its separator is the suffix.
    const qsizetype shareEnd =
        target.indexOf(QLatin1Char('\\'), target.indexOf(QLatin1Char('\\'), 2) + 1);
    // For "\\server\share\a.txt" the separator is at 14, which gives the base "\\server\share" and
    // the suffix "a.txt". With "\\server" alone the inner search fails, the outer one finds index
    // 0, and the whole target stays the base.
    if (shareEnd > 0) {
      base = target.left(shareEnd);
      suffix = target.mid(shareEnd + 1);
    }
  }
  QByteArray body;  // everything after the 0x24-byte header
  // Each offset below is this size plus the length of the body so far, so it must be taken just
  // before its data is appended. For "C:\a.txt" the volume is at 0x24, the local path at 0x35 and
  // the ANSI suffix at 0x3E.
  const quint32 headerSize = kLinkInfoHeaderSizeWithUnicode;
  quint32 volumeOffset = 0, localOffset = 0, networkOffset = 0, localUnicodeOffset = 0;
  if (network) {
    networkOffset = headerSize + body.size();
    QByteArray net;
    putU32(net, 0);     // size, set below
    putU32(net, 0);     // flags: no device, no provider type
    // A name directly at 0x14 tells readers, targetFromLinkInfo among them, that no Unicode name
    // offset follows.
    putU32(net, 0x14);  // NetNameOffset
    putU32(net, 0);     // DeviceNameOffset
    putU32(net, 0);     // NetworkProviderType
    net += ansiZ(base);
    putU32At(net, 0, static_cast<quint32>(net.size()));
    body += net;
  } else {
    volumeOffset = headerSize + body.size();
    QByteArray volume;
    // Four 32-bit fields and the label's NUL make 17 bytes; the label starts at 0x10, right behind
    // the fields.
    putU32(volume, 0x11);  // size: the fields and an empty label
    putU32(volume, kDriveFixed);
    putU32(volume, 0);     // serial number
    putU32(volume, 0x10);  // label offset
    volume.append('\0');
    body += volume;
    localOffset = headerSize + body.size();
    body += ansiZ(base);
  }
  const quint32 suffixOffset = headerSize + body.size();
  body += ansiZ(suffix);
  if (!network) {
    localUnicodeOffset = headerSize + body.size();
    body += unicodeZ(base);
  }
  const quint32 suffixUnicodeOffset = headerSize + body.size();
  body += unicodeZ(suffix);

  QByteArray out;
  // The total covers the header and this field too, as parseShellLink expects when it takes the
  // whole part by its size.
  putU32(out, headerSize + body.size());
  putU32(out, headerSize);
  putU32(out, network ? CommonNetworkRelativeLinkAndPathSuffix : VolumeIdAndLocalBasePath);
  putU32(out, volumeOffset);
  putU32(out, localOffset);
  putU32(out, networkOffset);
  putU32(out, suffixOffset);
  putU32(out, localUnicodeOffset);
  putU32(out, suffixUnicodeOffset);
  return out + body;
}

// The count field has 16 bits, so a longer text is refused rather than cut or given a wrapped
// count.
void putCountedString(QByteArray& out, const QString& s) {
  if (s.size() > 0xFFFF)
    throw Error(QStringLiteral("The shortcut text is too long."), 0, ErrorKind::TooLong);
  putU16(out, static_cast<quint16>(s.size()));
  out += text::encodeUtf16Le(s);
}

}  // namespace

// Each part starts where the one before it ended, so all present parts must be read in this order,
// even those whose result is not used. Damage in any of them throws, even when an earlier part has
// already given a target.
ShellLink parseShellLink(QByteArrayView bytes) {
  ByteReader r(bytes, "header");
  if (r.u32() != kHeaderSize || r.take(16) != QByteArrayView(kLinkClsid, 16))
    throw Error(QStringLiteral("Not a shortcut file."), 0, ErrorKind::Format);
  const quint32 flags = r.u32();
  r.take(4 + 24 + 4);  // attributes, times, file size
  ShellLink link;
  link.iconIndex = static_cast<qint32>(r.u32());
  link.showCommand = static_cast<qint32>(r.u32());
  r.take(2 + 2 + 4 + 4);

  QString fromIdList;
  if (flags & HasLinkTargetIdList) {
    const quint16 size = r.u16();
    fromIdList = targetFromIdList(r.take(size));
  }
  QString fromLinkInfo;
  if (flags & HasLinkInfo) {
    // Looks at the size without moving the reader, because the part handed to targetFromLinkInfo
    // must include the size field.
    const QByteArrayView sizeField = bytes.sliced(r.pos(), qMin<qsizetype>(4, r.remaining()));
    if (sizeField.size() < 4) throwDamaged("link information");
    const quint32 size = qFromLittleEndian<quint32>(sizeField.data());
    if (size < 0x1C) throwDamaged("link information");
    fromLinkInfo = targetFromLinkInfo(r.take(size));
  }

  const bool unicode = flags & IsUnicode;
  if (flags & HasName) link.description = readCountedString(r, unicode);
  if (flags & HasRelativePath) link.relativePath = readCountedString(r, unicode);
  if (flags & HasWorkingDir) link.workingDirectory = readCountedString(r, unicode);
  if (flags & HasArguments) link.arguments = readCountedString(r, unicode);
  if (flags & HasIconLocation) link.iconLocation = readCountedString(r, unicode);
  const QString fromExtraData = targetFromExtraData(r);

  // The link information comes first. The environment block comes last, since its target may still
  // hold unexpanded variables.
  for (const QString& candidate : {fromLinkInfo, fromIdList, fromExtraData}) {
    if (!candidate.isEmpty()) {
      link.targetPath = candidate;
      break;
    }
  }
  return link;
}

// Link information is written even for an empty target, which then reads back as empty and leaves
// the relative path to readShellLinkFile.
QByteArray buildShellLink(const ShellLink& link) {
  quint32 flags = HasLinkInfo | IsUnicode;
  QByteArray strings;
  // The table follows the order in which parseShellLink reads the strings. Empty ones get neither
  // a flag nor bytes, so flags and data always agree.
  const std::pair<LinkFlag, const QString*> fields[] = {
      {HasName, &link.description},
      {HasRelativePath, &link.relativePath},
      {HasWorkingDir, &link.workingDirectory},
      {HasArguments, &link.arguments},
      {HasIconLocation, &link.iconLocation},
  };
  for (const auto& [flag, value] : fields) {
    if (value->isEmpty()) continue;
    flags |= flag;
    putCountedString(strings, *value);
  }
  QByteArray out = header(flags, link) + linkInfo(link.targetPath) + strings;
  putU32(out, 0);  // terminal block of the extra data
  return out;
}

ShellLink readShellLinkFile(const QString& path) {
  ShellLink link = parseShellLink(readShortcutFile(path, kMaxShellLinkBytes));
  // Only a link with no target of its own gets here. The relative path is resolved against the
  // link's folder: "..\docs\a.txt" in "/home/u/desk/x.lnk" gives "/home/u/docs/a.txt", with
  // forward slashes unlike a stored Windows target.
  if (link.targetPath.isEmpty() && !link.relativePath.isEmpty()) {
    QString relative = link.relativePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    link.targetPath = QDir::cleanPath(QFileInfo(path).absoluteDir().filePath(relative));
  }
  return link;
}

void writeShellLinkFile(const QString& path, const ShellLink& link) {
  // Built first, so a text that is too long throws before the file is touched. The old file is
  // replaced only by commit, after every byte has been written.
  const QByteArray bytes = buildShellLink(link);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot write the shortcut %1: %2").arg(path, file.errorString()), 0,
                ErrorKind::Io);
}

}  // namespace platform::shell
