#pragma once

#include <QString>
#include <QWidget>

// The document controls a viewer creates at run time, one per kind of
// content. Each is a widget: shown, hidden, raised, moved and sized and found
// by objectName as any widget is; it carries a tag and says whether it can be
// used on this machine.
namespace platform::docview {

enum class ControlKind { Pdf, Flash, MediaPlayer, WebBrowser, RealPlayer, OfficeFrame };

// Whether controls of `kind` can be used here. Flash never can (there is no
// Flash player on Linux); the media kinds need a usable multimedia backend;
// the Office frame needs LibreOffice (see docIsAvailable). A kind forced
// unavailable is not.
bool isAvailable(ControlKind kind);

// Makes every control of `kind` unavailable while it lives, so that the paths
// for a missing control can run on any machine; restores the earlier state.
class ScopedUnavailable {
 public:
  explicit ScopedUnavailable(ControlKind kind);
  ~ScopedUnavailable();
  ScopedUnavailable(const ScopedUnavailable&) = delete;
  ScopedUnavailable& operator=(const ScopedUnavailable&) = delete;

 private:
  ControlKind m_kind;
  bool m_previous;
};

class DocumentControl : public QWidget {
 public:
  DocumentControl(ControlKind kind, QWidget* parent);

  ControlKind kind() const { return m_kind; }
  bool available() const { return isAvailable(m_kind); }
  const QString& tag() const { return m_tag; }
  void setTag(const QString& tag) { m_tag = tag; }

 protected:
  // Lays `content` out to fill the control.
  void setContent(QWidget* content);

 private:
  ControlKind m_kind;
  QString m_tag;
};

// The description of the failure thrown when a control went away while the
// user was asked something or a conversion ran, and its file was not shown.
QString closedWhileOpening(const QString& name);

}  // namespace platform::docview
