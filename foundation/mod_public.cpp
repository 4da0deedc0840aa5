#include "foundation/mod_public.h"

#include <chrono>

#include "foundation/spaces.h"
#include "platform/window_services/random.h"

namespace ModPublic {

namespace {

struct ViewerKind {
  const char* key;
  const char* extensions;
};

// By book type code 1 to 9. "pitureBrowserType" is the key stored settings
// files use, spelling included. Lists may overlap and repeat an extension:
// which kind wins is decided by the order in which the kinds are tried.
constexpr ViewerKind kViewerKinds[] = {
    {"textBrowserType", "txt;vbp;bas;frm;cls;c;cpp;h;dsr"},
    {"pitureBrowserType", "jpg;ico;bmp;pcx;gif;png;tif;pcx"},
    {"officeDocBrowserType", "doc;xls;ppt;pps;rtf;docx"},
    {"wmpBrowserType", "avi;wav;mid;wma;mpg;mpeg;mp3;mp4;wmv;wm;wmv;wax;wmx;wxv;asf;midi;aiff;au"},
    {"flashBrowserType", "swf"},
    {"realPlayerBrowserType",
     "rm;wav;mid;mp3;mp4;m3u;cda;mpa;mpv;avi;m4e;m4v;mov;ssm;mpga;pls;xpl;au;3gp;divx;flv"},
    {"pdfBrowserType", "pdf"},
    {"webpageBrowserType", "htm;html;asp;aspx;frm;mht"},
    {"linkBrowserType", "url;lnk;link"},
};

// Entries 1 to 11; the last lies beyond backPicTargetCount.
constexpr const char* kBackPicTargetNames[] = {
    "textBox",        "fullTextBox",      "fileListView", "docListView",
    "searchListView", "bookmarkListView", "pictureView",  "thumbWindow",
    "menu",           "toolBar",          "statusBar",
};

// The fraction of the day elapsed, in nanoseconds, so that each run draws a
// different sequence.
std::uint64_t timeOfDaySeed() {
  using namespace std::chrono;
  const auto sinceMidnight = system_clock::now().time_since_epoch() % hours(24);
  return static_cast<std::uint64_t>(duration_cast<nanoseconds>(sinceMidnight).count());
}

}  // namespace

void initPublicVars() {
  libFileFilter = QStringLiteral("Ebook Library(ebl)|*.ebl");
  canvasBackPicID = -1;
  platform::ui::Random::seed(timeOfDaySeed());
  toolbarShow = 1;
  browserTypeCount = 9;

  browserTypeKeys.fill(QString());
  browserTypeExts.fill(QString());
  int code = 1;
  for (const ViewerKind& kind : kViewerKinds) {
    browserTypeKeys[code] = QString::fromLatin1(kind.key);
    browserTypeExts[code] = QString::fromLatin1(kind.extensions);
    ++code;
  }

  backPicTargetCount = 10;
  backPicTargets.fill(backPicTarget{});
  int entry = 1;
  for (const char* name : kBackPicTargetNames)
    backPicTargets[entry++].name = QString::fromLatin1(name);
}

QString normalizeExtList(const QString& list) {
  QString result = foundation::trimSpaces(list).toLower();
  result.remove(u'*');
  result.remove(u'.');
  result.replace(u' ', u';');
  result.replace(u',', u';');
  return result;
}

}  // namespace ModPublic
