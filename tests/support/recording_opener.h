#pragma once

#include <QList>
#include <QUrl>

#include "platform/shell/desktop_opener.h"

namespace testsupport {

// A desktop that records the URLs it is asked to open and answers `answer`.
class RecordingOpener : public platform::shell::DesktopOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url;
    return answer;
  }
  QList<QUrl> opened;
  bool answer = true;
};

}  // namespace testsupport
