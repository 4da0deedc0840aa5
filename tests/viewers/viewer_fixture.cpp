/*
 * Gives each test its own registry files, application folder, log and desktop opener, and builds
 * the viewer on the host window. SetUp saves the process-wide values it replaces and TearDown puts
 * them back. Between the two, init may run more than once: it replaces the viewer but keeps the
 * registry files, the log and the messages gathered so far.
 */
#include "tests/viewers/viewer_fixture.h"

#include <QDir>
#include <QFile>

#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "platform/locations.h"
#include "platform/widgets/window_id.h"
#include "tests/docview/docview_fixture.h"

namespace viewertest {
namespace {

// Saves its arguments, then copies the prepared PDF to the output folder under the document's
// name, so book.ppt gives book.pdf. The variables dir, last and outdir must be set before these
// lines run.
constexpr char kOfficeStandIn[] = R"(
printf '%s\n' "$@" > "$dir/args.txt"
name=$(basename "$last")
cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
)";

}  // namespace

void ViewerTest::SetUp() {
  TempDirTest::SetUp();
  // The viewer extension lists.
  ModPublic::initPublicVars();
  m_path = qgetenv("PATH");
  m_hives = platform::registry::Registry::defaultHiveFiles();
  platform::registry::Registry::setDefaultHiveFiles(
      {{path(QStringLiteral("machine.json"))}, {path(QStringLiteral("user.json"))}});
  QDir().mkpath(path(QStringLiteral("app")));
  platform::locations::setAppPath(path(QStringLiteral("app/")));
  ModUI::openLog(path(QStringLiteral("log.txt")));
  m_opener.emplace(desktop);
  host.resize(800, 600);
  text = new toolkit::RichTextBox(&host);
  text->setObjectName(QStringLiteral("rtfText"));
}

void ViewerTest::TearDown() {
  m_messagesSeen.reset();
  // The viewer goes while its controls are still forced to be unavailable, and before the log is
  // closed and the temporary folder removed.
  viewer.reset();
  m_forced.clear();
  m_opener.reset();
  ModUI::closeLog();
  qputenv("PATH", m_path);
  platform::locations::removeTempFolder();
  platform::locations::setAppPath(QString());
  platform::registry::Registry::setDefaultHiveFiles(m_hives);
}

CMediaShow& ViewerTest::init(qint16 id, std::vector<platform::docview::ControlKind> missing) {
  viewer.reset();
  m_forced.clear();
  // In force before the viewer is constructed, so that it never finds the missing controls.
  for (const auto kind : missing) {
    m_forced.push_back(std::make_unique<platform::docview::ScopedUnavailable>(kind));
  }
  viewer = std::make_unique<CMediaShow>();
  viewer->setForms(&host);
  viewer->setRtextbox(text);
  viewer->setCtlNameID(id);
  // Subscribed before initCls, which already reports missing controls while it runs.
  m_messagesSeen = viewer->showMsg.subscribe([this](qint32 hwnd, const QString& message, bool&) {
    EXPECT_EQ(hwnd, platform::ui::windowId(&host));
    m_messages << message;
  });
  viewer->initCls();
  return *viewer;
}

QStringList ViewerTest::logLines() const {
  return QString::fromUtf8(readFile(path(QStringLiteral("log.txt"))))
      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void ViewerTest::useOfficeStandIn() {
  QDir().mkpath(path(QStringLiteral("bin")));
  docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 1);
  putOfficeStandIn(kOfficeStandIn, m_path);
}

}  // namespace viewertest
