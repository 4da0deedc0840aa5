#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>
#include <ostream>

#include "browser/form_browser.h"
#include "browser/mod_ui_main.h"
#include "browser/modtree2.h"
#include "foundation/mod_ini.h"
#include "manager/mod_ui.h"
#include "manager/modfilerelate.h"
#include "platform/locations.h"
#include "platform/registry/registry.h"
#include "platform/window_services/pump.h"
#include "tests/support/program_home.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace browser {

namespace browsertest {

using Form = FormQuillmoor书库浏览器;

inline const QString kSettingsFile = QStringLiteral("VORNBrowser.ini");
inline const QString kLogFile = QStringLiteral("vorn_log.txt");

// The browser started in a temporary application folder with its own
// registry hives and freedesktop folder, the viewers' missing-control
// notices already given, and message boxes answered by script.
class BrowserStartTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    files = testsupport::setUpProgramHome(dir());
    // The values a program has before it reads any settings.
    Modini::regShellEx = 0;
    Modini::thumbWidth = 0;
  }
  void TearDown() override {
    closeForm();
    Modtree2::removeBrowserVariants();
    ModUI::releaseServices();
    testsupport::tearDownProgramHome();
  }
  // The close ends the application's event loop; outside that loop the
  // request stays pending and a later modal exec() would return at once, so
  // a short run of the loop takes it.
  void closeForm() {
    if (!form) return;
    form->close();
    form.reset();
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  // The shell extension's stand-in in the program folder: registrations
  // succeed while it is there.
  void installExtension() {
    QFile::copy(QStringLiteral(VORN_REGISTRATION_LIBRARY),
                path(QStringLiteral("programs/")) +
                    QLatin1String(manager::Modfilerelate::kExtensionLibrary));
  }
  void writeSettings(const QByteArray& text) { writeFile(kSettingsFile, text); }
  void start(const QStringList& arguments = {}) {
    form = ModUI::Main(arguments);
    platform::ui::pumpMessages();
  }
  // A start with the registration already done and `systemOptions` lines.
  void startRegistered(const QByteArray& systemOptions = {}) {
    writeSettings("[systemOptions]\r\nregShellEx=1\r\n" + systemOptions);
    start();
  }
  QString settingsText() const { return QString::fromUtf8(readFile(path(kSettingsFile))); }
  QString logText() const { return QString::fromUtf8(readFile(path(kLogFile))); }
  QStringList logLines() const { return logText().split(QStringLiteral("\r\n")); }
  template <typename T = QWidget>
  T* child(const QString& name) const {
    return form->findChild<T*>(name);
  }

  platform::registry::HiveFiles files;
  testsupport::ScriptedPrompter prompter;
  std::unique_ptr<Form> form;
};

}  // namespace browsertest

}  // namespace browser
