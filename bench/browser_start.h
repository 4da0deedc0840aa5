#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_support.h"
#include "browser/form_browser.h"
#include "browser/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"

using browser::FormQuillmoor书库浏览器;

namespace benchsupport {

// The browser started in a fresh application folder (settings with the
// association marked done, or `settingsText`, the data folder inside it)
// with `items` as its command line, message boxes answered Yes; closed when
// this ends.
class BrowserStart {
 public:
  explicit BrowserStart(const QStringList& items,
                        const QByteArray& settingsText = "[systemOptions]\r\nregShellEx=1\r\n") {
    if (!m_folder.isValid()) fail("no temporary folder");
    platform::locations::setAppPath(m_folder.path() + QLatin1Char('/'));
    QFile settings(m_folder.filePath(QStringLiteral("VORNBrowser.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(settingsText) <= 0) {
      fail("no settings file");
    }
    settings.close();
    qputenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("share")).toUtf8());
    platform::ui::setPrompter(&m_prompter);
    form = browser::ModUI::Main(items);
  }
  ~BrowserStart() {
    if (form) form->close();
    form.reset();
    platform::ui::setPrompter(nullptr);
  }
  BrowserStart(const BrowserStart&) = delete;
  BrowserStart& operator=(const BrowserStart&) = delete;

  std::unique_ptr<FormQuillmoor书库浏览器> form;

 private:
  QTemporaryDir m_folder;
  YesPrompter m_prompter;
};

}  // namespace benchsupport
