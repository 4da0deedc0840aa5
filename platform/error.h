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
  ReadOnly,
  NotADatabase,
  Io,
  Format,
};

// The failure every platform layer throws: a description the user can read,
// and the layer's own code where one is meaningful.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& description, int code = 0, ErrorKind kind = ErrorKind::General);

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

// The description of the exception being handled: a platform::Error's
// description, another exception's what(), or a fixed text for anything
// else. Call it only inside a catch block.
QString currentFailureDescription();

// The last failure an object trapped at its edge, kept as "label:
// description" so that a caller given a failure value can still tell the
// user why. Each member opens a Call for its run; when the object's
// outermost call ends with no failure noted during it, the record is
// cleared. Calls nest, so a member that calls others keeps a failure one of
// them met.
class FailureRecord {
 public:
  class Call {
   public:
    explicit Call(FailureRecord& record) : m_record(record) {
      if (m_record.m_depth++ == 0) m_record.m_failed = false;
    }
    ~Call() {
      if (--m_record.m_depth == 0 && !m_record.m_failed && !m_record.m_text.isEmpty()) {
        m_record.m_text.clear();
      }
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    FailureRecord& m_record;
  };

  Call call() { return Call(*this); }
  const QString& text() const { return m_text; }
  // The kind of the failure kept: a trapped platform::Error's, else General.
  ErrorKind kind() const { return m_text.isEmpty() ? ErrorKind::General : m_kind; }
  // How many failures of kind ReadOnly were trapped so far: a caller that
  // runs many members learns whether any write was refused on the way.
  int readOnlyTraps() const { return m_readOnlyTraps; }
  // Inside a catch block: keeps `label` with the description of the
  // exception being handled.
  void trap(QStringView label);
  // A failure met without an exception.
  void note(QStringView label, const QString& description);
  // A failure that another object already described as "label: description".
  void take(const QString& failure);

 private:
  QString m_text;
  ErrorKind m_kind = ErrorKind::General;
  int m_readOnlyTraps = 0;
  int m_depth = 0;
  bool m_failed = false;
};

}  // namespace platform
