/*
 * Makes a picture the wallpaper by running the command-line program of the running desktop and
 * waiting for it. DesktopWallpaper::setWallpaper turns the file name into an absolute path and a
 * URI, picks the desktop from the environment and hands over to a helper, which goes through
 * run(). A failed run comes back as false and becomes an Error in the layer above, so callers see
 * either success or an exception. Callers reach the setter through one static pointer, which
 * ScopedWallpaperSetter swaps and puts back.
 */
#include "platform/shell/desktop_wallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/error.h"

namespace platform::shell {

namespace {

// The limit holds for each program run, not for a whole change, and the caller is blocked
// meanwhile. GNOME takes up to four runs, so it can wait about 40 seconds.
constexpr int kProgramTimeoutMs = 10000;

enum class Desktop { Unknown, Gnome, Cinnamon, Mate, Plasma, Xfce, Lxqt, Lxde };

// The first desktop of XDG_CURRENT_DESKTOP (a list separated by colons)
// whose way is known.
Desktop currentDesktop() {
  static const std::pair<const char*, Desktop> known[] = {{"GNOME", Desktop::Gnome},
                                                          {"GNOME-Flashback", Desktop::Gnome},
                                                          {"GNOME-Classic", Desktop::Gnome},
                                                          {"Unity", Desktop::Gnome},
                                                          {"Budgie", Desktop::Gnome},
                                                          {"Pantheon", Desktop::Gnome},
                                                          {"X-Cinnamon", Desktop::Cinnamon},
                                                          {"Cinnamon", Desktop::Cinnamon},
                                                          {"MATE", Desktop::Mate},
                                                          {"KDE", Desktop::Plasma},
                                                          {"XFCE", Desktop::Xfce},
                                                          {"LXQt", Desktop::Lxqt},
                                                          {"LXDE", Desktop::Lxde}};
  // An unset or empty variable gives an empty list and so Desktop::Unknown.
  const QStringList desktops =
      qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
  for (const QString& desktop : desktops) {
    // Whole names are compared, ignoring case: "ubuntu:GNOME" finds nothing for "ubuntu", then
    // matches "GNOME".
    for (const auto& [name, way] : known)
      if (desktop.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return way;
  }
  return Desktop::Unknown;
}

// For a desktop without a known way and for a key that cannot be written, both found before
// anything is changed.
[[noreturn]] void unsupported() {
  throw Error(QStringLiteral("This desktop offers no way to set its wallpaper from a program."));
}

// Names the file as the caller gave it, which is why the helpers take `pictureFile` beside the
// path or URI they pass on.
[[noreturn]] void refused(const QString& pictureFile) {
  throw Error(QStringLiteral("The desktop refused the wallpaper ") + pictureFile +
              QLatin1Char('.'));
}

// Runs `program` with `arguments`: true, with its trimmed output in
// `output`, when it ran and succeeded within its time.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  // Also false when the program could not be started, for instance because it is not installed;
  // `output` is then left untouched.
  if (!process.waitForFinished(kProgramTimeoutMs)) {
    process.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it still
    // runs.
    process.waitForFinished();
    return false;
  }
  // Filled in whatever the exit code, so only the return value tells whether the program
  // succeeded.
  if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A missing gsettings program, schema or key counts as not writable, just like the answer "false".
// The comparison relies on run() having trimmed the line end.
bool gsettingsWritable(const QString& schema, const QString& key) {
  QString answer;
  return run(QStringLiteral("gsettings"), {QStringLiteral("writable"), schema, key}, &answer) &&
         answer == QLatin1String("true");
}

bool setGsetting(const QString& schema, const QString& key, const QString& value) {
  return run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value});
}

// Sets `key` of `schema` to `value`, which names `pictureFile`.
void setWritableGsetting(const QString& schema, const QString& key, const QString& value,
                         const QString& pictureFile) {
  // Asking first separates a desktop that offers no such key from one that fails to take the
  // value.
  if (!gsettingsWritable(schema, key)) unsupported();
  if (!setGsetting(schema, key, value)) refused(pictureFile);
}

void runOrRefuse(const QString& program, const QStringList& arguments, const QString& pictureFile) {
  if (!run(program, arguments)) refused(pictureFile);
}

void setGnomeWallpaper(const QString& uri, const QString& pictureFile) {
  const QString schema = QStringLiteral("org.gnome.desktop.background");
  setWritableGsetting(schema, QStringLiteral("picture-uri"), uri, pictureFile);
  // Older schemas have no dark variant; where it is, it follows.
  const QString dark = QStringLiteral("picture-uri-dark");
  // The result is ignored on purpose of the order: picture-uri is already set here, and a failure
  // of the dark variant does not undo it.
  if (gsettingsWritable(schema, dark)) setGsetting(schema, dark, uri);
}

// Every backdrop (one per monitor and workspace) shows the picture.
void setXfceWallpaper(const QString& path, const QString& pictureFile) {
  const QString program = QStringLiteral("xfconf-query");
  const QString channel = QStringLiteral("xfce4-desktop");
  QString properties;
  // Lists the channel's properties, one per line; the names of the backdrops are known only from
  // this list.
  if (!run(program, {QStringLiteral("-c"), channel, QStringLiteral("-l")}, &properties))
    refused(pictureFile);
  bool set = false;
  for (const QString& line : properties.split(u'\n', Qt::SkipEmptyParts)) {
    const QString property = line.trimmed();
    // Keeps names such as "/backdrop/screen0/monitor0/workspace0/last-image" and skips the
    // backdrop's other settings, such as its image style.
    if (!property.startsWith(QLatin1String("/backdrop/")) ||
        !property.endsWith(QLatin1String("/last-image")))
      continue;
    // The first failure throws and ends the loop; backdrops handled before it keep the new
    // picture.
    runOrRefuse(
        program,
        {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), path},
        pictureFile);
    set = true;
  }
  // Without a matching property nothing was changed, so this must not pass as success.
  if (!set) refused(pictureFile);
}

// Returns the pointer by reference so that ScopedWallpaperSetter can assign to it. Both statics
// are made on the first call.
WallpaperSetter*& currentSetter() {
  static DesktopWallpaper desktops;
  static WallpaperSetter* current = &desktops;
  return current;
}

}  // namespace

void DesktopWallpaper::setWallpaper(const QString& pictureFile) {
  // The desktop keeps the setting and reads it from other processes, where a relative path would
  // have another meaning.
  const QString path = QFileInfo(pictureFile).absoluteFilePath();
  const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  switch (currentDesktop()) {
    case Desktop::Gnome:
      setGnomeWallpaper(uri, pictureFile);
      return;
    case Desktop::Cinnamon:
      setWritableGsetting(QStringLiteral("org.cinnamon.desktop.background"),
                          QStringLiteral("picture-uri"), uri, pictureFile);
      return;
    case Desktop::Mate:
      setWritableGsetting(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                          path, pictureFile);
      return;
    case Desktop::Plasma:
      runOrRefuse(QStringLiteral("plasma-apply-wallpaperimage"), {path}, pictureFile);
      return;
    case Desktop::Xfce:
      setXfceWallpaper(path, pictureFile);
      return;
    case Desktop::Lxqt:
      runOrRefuse(QStringLiteral("pcmanfm-qt"), {QStringLiteral("--set-wallpaper=") + path},
                  pictureFile);
      return;
    case Desktop::Lxde:
      runOrRefuse(QStringLiteral("pcmanfm"), {QStringLiteral("--set-wallpaper=") + path},
                  pictureFile);
      return;
    case Desktop::Unknown:
      break;
  }
  unsupported();
}

WallpaperSetter& wallpaperSetter() {
  return *currentSetter();
}

// Only the address is kept, so `setter` must outlive this object.
ScopedWallpaperSetter::ScopedWallpaperSetter(WallpaperSetter& setter)
    : m_previous(currentSetter()) {
  currentSetter() = &setter;
}

// Nested objects must end in the reverse order of their making, or an earlier setter is put back
// too soon.
ScopedWallpaperSetter::~ScopedWallpaperSetter() {
  currentSetter() = m_previous;
}

void setDesktopWallpaper(const QString& pictureFile) {
  wallpaperSetter().setWallpaper(pictureFile);
}

}  // namespace platform::shell
