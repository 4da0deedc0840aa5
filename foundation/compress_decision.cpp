/*
 * Decides per format whether content is compressed, asking an installed decision first and the
 * settings table otherwise.
 */
#include "foundation/compress_decision.h"

#include <algorithm>
#include <utility>

#include "foundation/mod_ini.h"

namespace Modtree3 {
namespace {

Modini::zipAssign* findEntry(const QString& ext) {
  // The smaller of the two bounds the scan: a count of 10 over 4 entries reads only 4.
  const int count =
      std::min<int>(Modini::fileTypeZipCount, static_cast<int>(Modini::fileTypeZipAssign.size()));
  for (int i = 0; i < count; ++i) {
    if (Modini::fileTypeZipAssign[i].ext == ext) return &Modini::fileTypeZipAssign[i];
  }
  return nullptr;
}

std::function<bool(const QString&)>& zipDecision() {
  // Built on first call, so it is ready even for a caller running during static initialisation.
  static std::function<bool(const QString&)> decide;
  return decide;
}

}  // namespace

std::int16_t getZipAssign(const QString& ext) {
  const Modini::zipAssign* entry = findEntry(ext);
  return entry ? entry->flag : std::int16_t(-1);
}

void setZipAssign(const QString& ext, std::int16_t flag) {
  if (Modini::zipAssign* entry = findEntry(ext)) entry->flag = flag;
}

bool isZipAssigned(const QString& ext) {
  if (zipDecision()) return zipDecision()(ext);
  std::int16_t flag = getZipAssign(ext);
  // Without an "Other" entry the flag stays -1, which is nonzero and so answers true.
  if (flag == -1) flag = getZipAssign(QStringLiteral("Other"));
  return flag != 0;
}

void setZipDecision(std::function<bool(const QString& ext)> decide) {
  zipDecision() = std::move(decide);
}

}  // namespace Modtree3
