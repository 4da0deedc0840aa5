#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// What kind of failure a layer met, so callers can react to the ones a
// behaviour depends on (a duplicate key, a missing file) without parsing text.
enum class ErrorKind {
  General,
  NotFound,
  Duplicate,
  TooLong,
  ZeroLength,
  Busy,
  NotADatabase,
  Io,
  Format,
};

// The failure every platform layer throws: a description like the original's
// error description, and the layer's own code where one is meaningful.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& description, int code = 0,
                 ErrorKind kind = ErrorKind::General);

  const QString& description() const { return m_description; }
  int code() const { return m_code; }
  ErrorKind kind() const { return m_kind; }

 private:
  QString m_description;
  int m_code;
  ErrorKind m_kind;
};

// "label: description", the form in which a member that traps its own errors
// reports a failure in the status bar, a message box or the log.
QString formatFailure(const QString& label, const QString& description);
QString formatFailure(const QString& label, const std::exception& e);

}  // namespace platform
