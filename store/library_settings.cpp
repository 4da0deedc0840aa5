#include "store/library_settings.h"

#include <utility>

namespace store {
namespace {

std::function<QString()>& reader() {
  static std::function<QString()> current;
  return current;
}

}  // namespace

QString vornPasswordSetting() {
  const QString value = reader() ? reader()() : QString();
  return value.isEmpty() ? kDefaultVornPassword : value;
}

void setVornPasswordReader(std::function<QString()> r) {
  reader() = std::move(r);
}

}  // namespace store
