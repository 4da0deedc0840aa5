#include "platform/shell/desktop_wallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/error.h"

namespace platform::shell {

namespace {

constexpr int kGsettingsTimeoutMs = 10000;

const QString& schema() {
  static const QString name = QStringLiteral("org.gnome.desktop.background");
  return name;
}

WallpaperSetter*& currentSetter() {
  static GsettingsWallpaper desktops;
  static WallpaperSetter* current = &desktops;
  return current;
}

bool isGnomeFamily(const QString& desktops) {
  static const QStringList family = {QStringLiteral("GNOME"), QStringLiteral("Unity"),
                                     QStringLiteral("Budgie"), QStringLiteral("Pantheon")};
  for (const QString& desktop : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    for (const QString& member : family)
      if (desktop.trimmed().contains(member, Qt::CaseInsensitive)) return true;
  }
  return false;
}

[[noreturn]] void unsupported() {
  throw Error(QStringLiteral("This desktop offers no way to set its wallpaper from a program."));
}

}  // namespace

bool GsettingsWallpaper::run(const QStringList& arguments, QString& output) {
  QProcess process;
  process.start(QStringLiteral("gsettings"), arguments);
  if (!process.waitForFinished(kGsettingsTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString GsettingsWallpaper::currentDesktop() const {
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

void GsettingsWallpaper::setWallpaper(const QString& pictureFile) {
  const auto writable = [this](const QString& key) {
    QString answer;
    return run({QStringLiteral("writable"), schema(), key}, answer) &&
           answer == QLatin1String("true");
  };
  if (!isGnomeFamily(currentDesktop()) || !writable(QStringLiteral("picture-uri"))) unsupported();
  const QString uri =
      QUrl::fromLocalFile(QFileInfo(pictureFile).absoluteFilePath()).toString(QUrl::FullyEncoded);
  QString output;
  if (!run({QStringLiteral("set"), schema(), QStringLiteral("picture-uri"), uri}, output))
    throw Error(QStringLiteral("The desktop refused the wallpaper ") + pictureFile +
                QLatin1Char('.'));
  // Older schemas have no dark variant; where it is, it follows.
  if (writable(QStringLiteral("picture-uri-dark")))
    run({QStringLiteral("set"), schema(), QStringLiteral("picture-uri-dark"), uri}, output);
}

WallpaperSetter& wallpaperSetter() {
  return *currentSetter();
}

ScopedWallpaperSetter::ScopedWallpaperSetter(WallpaperSetter& setter)
    : m_previous(currentSetter()) {
  currentSetter() = &setter;
}

ScopedWallpaperSetter::~ScopedWallpaperSetter() {
  currentSetter() = m_previous;
}

void setDesktopWallpaper(const QString& pictureFile) {
  wallpaperSetter().setWallpaper(pictureFile);
}

}  // namespace platform::shell
