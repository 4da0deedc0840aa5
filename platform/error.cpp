#include "platform/error.h"

namespace platform {

Error::Error(const QString& description, int code, ErrorKind kind)
    : std::runtime_error(description.toStdString()),
      m_description(description),
      m_code(code),
      m_kind(kind) {}

QString formatFailure(const QString& label, const QString& description) {
  return label + QStringLiteral(": ") + description;
}

QString formatFailure(const QString& label, const std::exception& e) {
  if (auto* err = dynamic_cast<const Error*>(&e)) {
    return formatFailure(label, err->description());
  }
  return formatFailure(label, QString::fromUtf8(e.what()));
}

}  // namespace platform
