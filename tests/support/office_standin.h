#pragma once

#include <QtCore/qtestsupport_core.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testsupport {

// A body for TempDirTest::putOfficeStandIn that behaves as LibreOffice does
// on one profile. A conversion (with --outdir) gets a copy of
// "$dir/standin.pdf". The first start for editing stays: it is the office,
// opens its document (writes the lock file ".~lock.NAME#" beside it and adds
// the document's path to "office/opened") and then carries out the commands
// it is given. A start while the office runs hands its document to the
// office and ends at once (exit 0), as LibreOffice's launcher does. The
// commands are files "office/do.*" holding an action and a document's path:
// "save" appends " edited" to the document; "close" removes its lock file;
// "edit" does both; "crash" ends the office leaving its lock files; "quit"
// ends it after removing them. The office writes "office/ended" as it ends,
// and ends by itself after some minutes.
inline constexpr char kOfficeLikeStandIn[] = R"SH(
if [ -n "$outdir" ]; then
  name=$(basename "$last")
  cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
  exit 0
fi
office="$dir/office"
mkdir -p "$office"
hand() { printf '%s\n' "$1" > "$office/part.$$"; mv "$office/part.$$" "$office/handed.$$"; }
lock() { printf '%s/.~lock.%s#' "$(dirname "$1")" "$(basename "$1")"; }
if [ -f "$office/pid" ] && kill -0 "$(cat "$office/pid")" 2>/dev/null; then
  hand "$last"
  exit 0
fi
rm -f "$office/ended"
echo $$ > "$office/pid"
hand "$last"
turns=0
while [ $turns -lt 4000 ]; do
  turns=$((turns + 1))
  for f in "$office"/handed.*; do
    [ -f "$f" ] || continue
    doc=$(cat "$f")
    rm -f "$f"
    printf 'stand-in,user,host;\n' > "$(lock "$doc")"
    printf '%s\n' "$doc" >> "$office/opened"
  done
  for f in "$office"/do.*; do
    [ -f "$f" ] || continue
    read -r action doc < "$f"
    rm -f "$f"
    case "$action" in
      save) printf ' edited' >> "$doc" ;;
      close) rm -f "$(lock "$doc")" ;;
      edit) printf ' edited' >> "$doc"; rm -f "$(lock "$doc")" ;;
      crash) turns=4000 ;;
      quit) while read -r open; do rm -f "$(lock "$open")"; done < "$office/opened"; turns=4000 ;;
    esac
  done
  sleep 0.05
done
rm -f "$office/pid"
touch "$office/ended"
)SH";

// Drives the office of kOfficeLikeStandIn run in the test folder `folder`.
class StandInOffice {
 public:
  explicit StandInOffice(const QString& folder) : m_office(folder + QStringLiteral("/office/")) {}

  // The documents the office opened, in order.
  QStringList opened() const {
    QFile file(m_office + QStringLiteral("opened"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  bool waitOpened(int count) const {
    return QTest::qWaitFor([&] { return opened().size() >= count; }, 30000);
  }
  // Gives the office `action` for `document` (or for none), whole.
  void command(const QString& action, const QString& document = QString()) {
    QDir().mkpath(m_office);
    const QString part = m_office + QStringLiteral("part.command");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write((action + QLatin1Char(' ') + document + QLatin1Char('\n')).toUtf8());
    file.close();
    QFile::rename(part, m_office + QStringLiteral("do.") + QString::number(++m_commands));
  }
  bool running() const { return QFileInfo::exists(m_office + QStringLiteral("pid")); }
  bool waitEnded() const {
    return QTest::qWaitFor([&] { return QFileInfo::exists(m_office + QStringLiteral("ended")); },
                           30000);
  }
  // Quits an office still running and waits for its end.
  void end() {
    if (!running()) return;
    command(QStringLiteral("quit"));
    waitEnded();
  }

 private:
  QString m_office;
  int m_commands = 0;
};

}  // namespace testsupport
