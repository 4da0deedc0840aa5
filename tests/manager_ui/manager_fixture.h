#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <memory>
#include <ostream>

#include "foundation/mod_ini.h"
#include "manager/mod_ui.h"
#include "manager/modfilerelate.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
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

namespace manager {

namespace managertest {

using Form = FormQuillmoor书库管理器;

inline const QString kSystemOptions = QStringLiteral("[systemOptions]\r\n");

// The program started in a temporary application folder with its own
// registry hives, the viewers' missing-control notices already given, and
// message boxes answered by script.
class ManagerStartTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    files = testsupport::setUpProgramHome(dir());
    Modini::regShellEx = 0;
    m_dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", path(QStringLiteral("share")).toUtf8());
  }
  void TearDown() override {
    if (form) form->close();
    form.reset();
    takeQuitRequest();
    ModUI::releaseServices();
    testsupport::tearDownProgramHome();
    if (m_dataHome.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", m_dataHome);
    }
  }
  // The user's data folder of the test, ending in "/".
  QString dataHome() const { return path(QStringLiteral("share/")); }

  void writeSettings(const QByteArray& systemOptions) {
    writeFile(QStringLiteral("VORNManager.INI"), kSystemOptions.toUtf8() + systemOptions);
  }
  // Starts the window road with the association already registered and,
  // unless the options say otherwise, no library to open.
  // The main window's unload ends the application's event loop. Outside that
  // loop the request stays pending, and every later modal exec() in this
  // process would return at once; a short run of the loop takes it.
  static void takeQuitRequest() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  void start(const QByteArray& systemOptions = "currDB=\r\n") {
    writeSettings("regShellEx=1\r\n" + systemOptions);
    form = ModUI::Main({});
    ASSERT_NE(form, nullptr);
    form->resize(1000, 700);
    platform::ui::pumpMessages();
  }
  QString logText() const { return QString::fromUtf8(readFile(path(ModUI::kLogFileName))); }
  QString settingsText() const {
    return QString::fromUtf8(readFile(path(QStringLiteral("VORNManager.INI"))));
  }
  QString panelText(int panel) const {
    const auto labels = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                            ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return labels.at(panel - 1)->accessibleName();
  }
  template <typename T = QWidget>
  T* child(const char* name) const {
    return form->findChild<T*>(QString::fromUtf8(name));
  }

  platform::registry::HiveFiles files;
  testsupport::ScriptedPrompter prompter;
  std::unique_ptr<Form> form;

 private:
  QByteArray m_dataHome;
};

}  // namespace managertest

}  // namespace manager
