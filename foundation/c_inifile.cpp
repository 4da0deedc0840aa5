/*
 * Reads and writes settings through the profile functions, addressed by the path, section, key and
 * default the object currently holds. The public members that touch the file catch exceptions and
 * turn them into an empty result or a return code of 0. The private write and read let exceptions
 * pass, so a composite operation stops at its first failure. The window position members use fixed
 * key names in the current section and convert between pixels on the screen and twips in the file.
 */
#include "foundation/c_inifile.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "platform/error.h"
#include "platform/profile/profile.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/twips.h"

namespace profile = platform::profile;
using platform::ui::kTwipsPerPixel;

namespace {

// Restores the key (and the default) a composite member changes on the way,
// however it ends.
class KeepKeyAndDefault {
 public:
  // Holds references to the caller's strings beside the saved copies, so it must not outlive them.
  KeepKeyAndDefault(QString& key, QString& dflt)
      : m_key(key), m_default(dflt), m_savedKey(key), m_savedDefault(dflt) {}
  ~KeepKeyAndDefault() {
    m_key = m_savedKey;
    m_default = m_savedDefault;
  }
  KeepKeyAndDefault(const KeepKeyAndDefault&) = delete;
  KeepKeyAndDefault& operator=(const KeepKeyAndDefault&) = delete;

 private:
  QString& m_key;
  QString& m_default;
  QString m_savedKey;
  QString m_savedDefault;
};

// Names each followed by a NUL, the form of the profile functions' listings.
QString nulTerminatedList(const QStringList& names) {
  // The names A and B give four characters: A, NUL, B, NUL. No names give an empty text.
  QString list;
  for (const QString& name : names) {
    list += name;
    list += QChar(0);
  }
  return list;
}

// The count is of the names stored, not of those passed in: "A", "", "B" give the elements "",
// "A", "B" and a count of 2.
void enumerate(const QStringList& names, std::vector<QString>& out, int& count) {
  count = 0;
  out.clear();
  if (names.isEmpty()) return;
  out.reserve(names.size() + 1);
  out.emplace_back();  // element 0 is unused
  for (const QString& name : names) {
    // An empty piece (a "[]" header) names nothing.
    if (name.isEmpty()) continue;
    out.push_back(name);
    ++count;
  }
  // When every name was empty the placeholder goes too, so a count of 0 comes with an empty array.
  if (count == 0) out.clear();
}

// Keeps [start, start + length) inside [areaStart + margin, areaEnd - margin]:
// first moved in, then shortened when it is longer than the room.
void fitInside(std::int64_t& start, std::int64_t& length, std::int64_t areaStart,
               std::int64_t areaEnd, std::int64_t margin) {
  if (start < areaStart + margin) start = areaStart + margin;
  // With an area from 0 to 1000 and a margin of 60, a start of 900 and a length of 300 would end
  // at 1200, past 940, so the start moves to 640. A length of 2000 does not fit even from 60 and
  // is cut to 880.
  if (start + length > areaEnd - margin) {
    start = areaEnd - margin - length;
    if (start < areaStart + margin) start = areaStart + margin;
    // An area of length 0 makes this negative; a positive minimum size then rejects the rectangle
    // in loadFormPosition.
    if (start + length > areaEnd - margin) length = areaEnd - start - margin;
  }
}

}  // namespace

QString cInifile::Value() const {
  try {
    return profile::readString(m_path, m_section, m_key, m_default);
  } catch (const std::exception&) {
    return QString();
  }
}

void cInifile::setValue(const QString& sValue) {
  QString value = sValue;
  value.remove(QChar(0));
  try {
    write(m_key, value);
  } catch (const std::exception&) {
    m_lastReturnCode = 0;
  }
}

void cInifile::DeleteKey() {
  try {
    profile::deleteKey(m_path, m_section, m_key);
    m_lastReturnCode = 1;
  } catch (const std::exception&) {
    m_lastReturnCode = 0;
  }
}

void cInifile::DeleteSection() {
  try {
    profile::deleteSection(m_path, m_section);
    m_lastReturnCode = 1;
  } catch (const std::exception&) {
    m_lastReturnCode = 0;
  }
}

QString cInifile::INISection() const {
  try {
    return nulTerminatedList(profile::keyNames(m_path, m_section));
  } catch (const std::exception&) {
    return QString();
  }
}

void cInifile::setINISection(const QString&) {
  // The return code afterwards is the one DeleteSection sets.
  DeleteSection();
}

QString cInifile::Sections() const {
  try {
    return nulTerminatedList(profile::sectionNames(m_path));
  } catch (const std::exception&) {
    return QString();
  }
}

void cInifile::EnumerateCurrentSection(std::vector<QString>& sKey, int& iCount) const {
  QStringList names;
  try {
    names = profile::keyNames(m_path, m_section);
  } catch (const std::exception&) {
  }
  // After a failed read the names are still empty, so the caller gets a count of 0 and a cleared
  // array.
  enumerate(names, sKey, iCount);
}

void cInifile::EnumerateAllSections(std::vector<QString>& sSections, int& iCount) const {
  QStringList names;
  try {
    names = profile::sectionNames(m_path);
  } catch (const std::exception&) {
  }
  enumerate(names, sSections, iCount);
}

std::vector<std::pair<QString, QString>> cInifile::currentSectionEntries() const {
  QStringList lines;
  try {
    lines = profile::readSection(m_path, m_section);
  } catch (const std::exception&) {
  }
  std::vector<std::pair<QString, QString>> entries;
  entries.reserve(lines.size());
  // A key name never holds "=", so the first one ends it.
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // "a=b=c" becomes the key "a" and the value "b=c".
    entries.emplace_back(line.left(eq), line.mid(eq + 1));
  }
  return entries;
}

void cInifile::write(const QString& key, const QString& value) {
  // Cleared first, so an exception from writeString leaves 0 behind on its way to the caller.
  m_lastReturnCode = 0;
  profile::writeString(m_path, m_section, key, value);
  m_lastReturnCode = 1;
}

// Takes the key as an argument and leaves m_key alone, but still answers m_default for a missing
// key.
QString cInifile::read(const QString& key) const {
  return profile::readString(m_path, m_section, key, m_default);
}

void cInifile::SaveFormPosition(FormPlacement& frmThis) {
  KeepKeyAndDefault keep(m_key, m_default);
  try {
    saveFormPosition(frmThis);
  } catch (const std::exception&) {
    m_lastReturnCode = 0;
  }
}

void cInifile::saveFormPosition(FormPlacement& frmThis) {
  const FormPlacement::State state = frmThis.state();
  // Nothing is written here, and the return code keeps its earlier value.
  if (state == FormPlacement::State::Minimised) return;
  write(QStringLiteral("Maximised"),
        state == FormPlacement::State::Maximised ? QStringLiteral("1") : QStringLiteral("0"));
  // A maximised window leaves the stored rectangle as it is, so the last normal one can still be
  // restored.
  if (state != FormPlacement::State::Normal) return;
  const QRect outer = platform::ui::pixelsToTwips(frmThis.outerGeometry());
  // A write that throws skips the ones after it; keys written before it stay in the file.
  write(QStringLiteral("Left"), QString::number(outer.x()));
  write(QStringLiteral("Top"), QString::number(outer.y()));
  write(QStringLiteral("Width"), QString::number(outer.width()));
  write(QStringLiteral("Height"), QString::number(outer.height()));
}

void cInifile::LoadFormPosition(FormPlacement& frmThis, std::int32_t lMinWidth,
                                std::int32_t lMinHeight) {
  // Stays a null rectangle when there is no primary screen.
  QRect screen;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    screen = primary->availableGeometry();
  }
  LoadFormPosition(frmThis, lMinWidth, lMinHeight, screen);
}

void cInifile::LoadFormPosition(FormPlacement& frmThis, std::int32_t lMinWidth,
                                std::int32_t lMinHeight, const QRect& screen) {
  // The load replaces the default with "FAIL"; this puts the caller's default back on a normal
  // return and on an exception alike.
  KeepKeyAndDefault keep(m_key, m_default);
  try {
    loadFormPosition(frmThis, lMinWidth, lMinHeight, screen);
  } catch (const std::exception&) {
    m_lastReturnCode = 0;
  }
}

void cInifile::loadFormPosition(FormPlacement& frmThis, std::int32_t lMinWidth,
                                std::int32_t lMinHeight, const QRect& screen) {
  // "FAIL" is no number, so a missing key falls back to the window's own value.
  m_default = QStringLiteral("FAIL");
  const QRect own = platform::ui::pixelsToTwips(frmThis.outerGeometry());
  // Kept in 64 bits because a stored position and size near the 32-bit limits would overflow when
  // fitInside adds them.
  std::int64_t left = CLngDefault(read(QStringLiteral("Left")), own.x());
  std::int64_t top = CLngDefault(read(QStringLiteral("Top")), own.y());
  std::int64_t width = std::max(CLngDefault(read(QStringLiteral("Width")), own.width()), lMinWidth);
  std::int64_t height =
      std::max(CLngDefault(read(QStringLiteral("Height")), own.height()), lMinHeight);

  // The screen's available area in twips, kept 4 pixels clear of its edges.
  const QRect area = platform::ui::pixelsToTwips(screen);
  const std::int64_t margin = 4 * kTwipsPerPixel;
  fitInside(left, width, area.x(), std::int64_t(area.x()) + area.width(), margin);
  fitInside(top, height, area.y(), std::int64_t(area.y()) + area.height(), margin);

  // fitInside may have cut a side below its minimum; the window then keeps the rectangle it has,
  // and neither position nor size is applied.
  if (width >= lMinWidth && height >= lMinHeight) {
    frmThis.setOuterGeometry(
        platform::ui::twipsToPixels(QRect(int(left), int(top), int(width), int(height))));
  }
  // The default is still "FAIL" here, so a missing key counts as 0 and does not maximise.
  if (CLngDefault(read(QStringLiteral("Maximised")), 0) != 0) frmThis.maximise();
}

// Relies on CLng throwing for text it cannot convert; the exception is what selects lDefault.
std::int32_t cInifile::CLngDefault(const QString& sString, std::int32_t lDefault) {
  try {
    return platform::vb::CLng(sString);
  } catch (const std::exception&) {
    return lDefault;
  }
}

float cInifile::CSngDefault(const QString& sString, float lDefault) {
  try {
    return platform::vb::CSng(sString);
  } catch (const std::exception&) {
    return lDefault;
  }
}
