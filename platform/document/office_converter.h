#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace platform::document {

// The LibreOffice program that converts documents: "soffice", else
// "libreoffice", found on the PATH; "" when neither is there.
QString officeConverter();

// The time a conversion may take before it is killed.
constexpr std::chrono::milliseconds kConversionLimit{60000};

// One conversion by LibreOffice, run headless on a LibreOffice profile in the
// program's private temporary folder that no other running conversion uses
// (conversions started while another one runs get profiles of their own),
// in a process group of its own so that killing it ends the helpers it
// starts. Owners that may go away while it runs hold it through a shared
// pointer and kill it; the caller of convert keeps its own pointer, so the
// run outlives its owner.
class OfficeRun {
 public:
  OfficeRun();
  OfficeRun(const OfficeRun&) = delete;
  OfficeRun& operator=(const OfficeRun&) = delete;
  ~OfficeRun();

  // Converts a copy of the document at `path` to `format` ("pdf", "docx") and
  // answers the converted file. The document itself is never touched. A
  // document whose content was converted to the same format earlier in this
  // run gives that file again without running LibreOffice. `name` is how
  // messages call the document. Window messages keep running meanwhile
  // (platform::ui::waitPumping); `stop` is asked after each round. Answers
  // nothing when `stop` answered true or kill() was called. Throws
  // platform::Error when LibreOffice is missing, fails, or runs out of time.
  std::optional<QString> convert(const QString& path, const QString& name, const QString& format,
                                 const std::function<bool()>& stop = {});
  // Kills a running conversion now; convert then answers nothing.
  void kill();

  // Called as LibreOffice starts for a conversion; a document converted
  // earlier in this run starts nothing.
  void setStarted(std::function<void()> started) { m_started = std::move(started); }
  void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }
  std::chrono::milliseconds limit() const { return m_limit; }

 private:
  std::optional<QString> run(const QString& copy, const QString& outDir, const QString& name,
                             const QString& format, const std::function<bool()>& stop);

  std::unique_ptr<QProcess> m_process;
  bool m_killed = false;
  std::chrono::milliseconds m_limit = kConversionLimit;
  std::function<void()> m_started;
};

// "LibreOffice could not convert <name>: <reason>".
QString cannotConvert(const QString& name, const QString& reason);

}  // namespace platform::document
