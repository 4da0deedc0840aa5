#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "manager/modfilerelate.h"
#include "platform/registry/registry.h"

namespace manager {

// What the parts of Modfilerelate share.
namespace Modfilerelate::detail {

// "SOFTWARE\Tevo\<progId>\path", where the programs' paths are kept.
inline QString pathKey(const QString& progId) {
  return QStringLiteral("SOFTWARE\\Tevo\\") + progId + QStringLiteral("\\path");
}

// Keeps "label: description" of the failure being handled as the last failure.
void noteFailure(const QString& label);
void noteFailureText(const QString& text);

// The hive root of a predefined key; nothing for the roots without a hive.
std::optional<platform::registry::Root> hiveRoot(RegRoot root);

// Runs one registry change: kStatusDone, or the layer's status with the
// failure kept.
std::int32_t runWrite(const QString& label, const std::function<void()>& write);

// `name` in the program folder.
QString inProgramFolder(const QString& name);

}  // namespace Modfilerelate::detail

}  // namespace manager
