// The settings file reader: every section and key listed and read, and the
// program's options loaded from the file.
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"
#include "platform/profile/profile.h"

namespace profile = platform::profile;

int fuzztargets::settings(const uint8_t* data, size_t size) {
  // The program-wide tables and settings object the options are loaded into.
  static const bool prepared = [] {
    ModPublic::initPublicVars();
    cini = std::make_unique<cInifile>();
    return true;
  }();
  (void)prepared;
  const QString path = fuzzsupport::writeInput(QStringLiteral("settings.ini"), data, size);
  try {
    for (const QString& section : profile::sectionNames(path)) {
      (void)profile::readSection(path, section);
      for (const QString& key : profile::keyNames(path, section))
        (void)profile::readString(path, section, key);
    }
    cini->setPath(path);
    Modini::loadSysOptions();
  } catch (const platform::Error&) {
    // a file that cannot be read is refused with a reason
  }
  return 0;
}
