#include "store/library_settings.h"

#include "foundation/c_inifile.h"

namespace store {

QString vornPasswordSetting() {
  if (!cini) return kDefaultVornPassword;
  // A reader of its own, so the shared object's current section and key,
  // which its callers rely on, stay as they are.
  cInifile reader;
  reader.setPath(cini->path());
  reader.setSection(QStringLiteral("systemOptions"));
  reader.setKey(QStringLiteral("VORNpassword"));
  const QString value = reader.Value();
  return value.isEmpty() ? kDefaultVornPassword : value;
}

}  // namespace store
