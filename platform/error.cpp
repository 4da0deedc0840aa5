/*
 * Builds the text form of failures and keeps the last one in a FailureRecord. Trapping rethrows
 * the exception in flight to read its description and kind, then stores both; note and take store
 * a failure given as text, with kind General.
 */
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

QString currentFailureDescription() {
  try {
    // Rethrows the exception in flight to sort it by type; with none being handled, this ends the
    // program through std::terminate.
    throw;
  } catch (const Error& e) {
    return e.description();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

namespace {

ErrorKind currentFailureKind() {
  try {
    throw;
  } catch (const Error& e) {
    return e.kind();
  } catch (...) {
    return ErrorKind::General;
  }
}

}  // namespace

void FailureRecord::trap(QStringView label) {
  // The kind is set after note, because note ends in take, which resets it to General.
  note(label, currentFailureDescription());
  m_kind = currentFailureKind();
  if (m_kind == ErrorKind::ReadOnly) ++m_readOnlyTraps;
}

void FailureRecord::note(QStringView label, const QString& description) {
  take(formatFailure(label.toString(), description));
}

void FailureRecord::take(const QString& failure) {
  m_text = failure;
  m_kind = ErrorKind::General;
  m_failed = true;
}

}  // namespace platform
