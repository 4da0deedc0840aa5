#pragma once

#include <QRect>
#include <QString>
#include <Qt>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A window as the position members of cInifile see it: its state and its
// outer rectangle in pixels. Kept apart from the widget classes so that the
// settings object holds no widget; WidgetPlacement below adapts any widget.
class FormPlacement {
 public:
  enum class State { Normal, Minimised, Maximised };

  virtual ~FormPlacement() = default;
  virtual State state() const = 0;
  // The window's outer rectangle (frame included), in pixels.
  virtual QRect outerGeometry() const = 0;
  // Moves and sizes the window's outer rectangle in one step.
  virtual void setOuterGeometry(const QRect& outer) = 0;
  virtual void maximise() = 0;
};

// FormPlacement over a top-level widget (any class with QWidget's members). A
// full-screen window counts as maximised.
template <class Form>
class WidgetPlacement final : public FormPlacement {
 public:
  explicit WidgetPlacement(Form& form) : m_form(form) {}

  State state() const override {
    const Qt::WindowStates s = m_form.windowState();
    if (s & Qt::WindowMinimized) return State::Minimised;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return State::Maximised;
    return State::Normal;
  }
  QRect outerGeometry() const override { return m_form.frameGeometry(); }
  void setOuterGeometry(const QRect& outer) override {
    // setGeometry places the client area; keep the frame's margins around it.
    const QRect frame = m_form.frameGeometry();
    const QRect inner = m_form.geometry();
    m_form.setGeometry(outer.adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                      inner.right() - frame.right(),
                                      inner.bottom() - frame.bottom()));
  }
  void maximise() override {
    m_form.setWindowState((m_form.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }

 private:
  Form& m_form;
};

// The one access path to a program's settings file: a current section, key
// and default, single values read and written through the profile functions,
// key and section listings, and a window's position and size.
//
// Calling order: set section, then key (and Default when a non-empty default
// is wanted), then read or write Value. Members trap their own errors: a
// failed read gives an empty text, a failed write leaves LastReturnCode 0.
class cInifile {
 public:
  // Non-zero when the last write or deletion succeeded; 0 after a failed one
  // or a failed composite operation. Reads leave it alone.
  std::int32_t LastReturnCode() const { return m_lastReturnCode; }
  bool Success() const { return m_lastReturnCode != 0; }

  const QString& Default() const { return m_default; }
  void setDefault(const QString& sDefault) { m_default = sDefault; }
  const QString& path() const { return m_path; }
  void setPath(const QString& sPath) { m_path = sPath; }
  const QString& key() const { return m_key; }
  void setKey(const QString& sKey) { m_key = sKey; }
  const QString& section() const { return m_section; }
  void setSection(const QString& sSection) { m_section = sSection; }

  // The current key of the current section, whole, or Default when missing.
  QString Value() const;
  // Writes the current key of the current section; NUL characters are dropped.
  void setValue(const QString& sValue);

  void DeleteKey();
  void DeleteSection();

  // The key names of the current section, each followed by a NUL.
  QString INISection() const;
  // Removes the current section; the text itself is not stored.
  void setINISection(const QString& sSection);
  // The section names of the file, each followed by a NUL.
  QString Sections() const;

  // Key names of the current section (or section names of the file) in
  // elements 1 to iCount of the array; element 0 is unused. A missing section
  // gives a count of 0 and an empty array.
  void EnumerateCurrentSection(std::vector<QString>& sKey, int& iCount) const;
  void EnumerateAllSections(std::vector<QString>& sSections, int& iCount) const;
  // The keys of the current section with their values, in file order, each
  // key once as Value() reads it, from one reading of the file: a list of
  // any length costs one pass. Empty when the file cannot be read.
  std::vector<std::pair<QString, QString>> currentSectionEntries() const;

  // Writes the window's state into the current section: nothing for a
  // minimised window, "Maximised" for any other, and for a window in its
  // normal state also "Left", "Top", "Width" and "Height" of its outer
  // rectangle in twips.
  void SaveFormPosition(FormPlacement& frmThis);
  template <class Form>
  void SaveFormPosition(Form* frmThis) {
    WidgetPlacement<Form> placement(*frmThis);
    SaveFormPosition(static_cast<FormPlacement&>(placement));
  }

  // Restores the window's rectangle from the current section, kept 4 pixels
  // inside the primary screen's available area and not below the minimum
  // sizes (twips); a rectangle that cannot be both is not applied. A stored
  // non-zero "Maximised" then maximises the window.
  void LoadFormPosition(FormPlacement& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight);
  // The same against a given screen area, in pixels.
  void LoadFormPosition(FormPlacement& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight,
                        const QRect& screen);
  template <class Form>
  void LoadFormPosition(Form* frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight) {
    WidgetPlacement<Form> placement(*frmThis);
    LoadFormPosition(static_cast<FormPlacement&>(placement), lMinWidth, lMinHeight);
  }

  // The whole text as a 32-bit whole number (a fraction rounds half to even),
  // or lDefault when it is not one or does not fit.
  static std::int32_t CLngDefault(const QString& sString, std::int32_t lDefault);
  // The whole text as a single-precision number, or lDefault.
  static float CSngDefault(const QString& sString, float lDefault);

 private:
  void write(const QString& key, const QString& value);
  QString read(const QString& key) const;
  void saveFormPosition(FormPlacement& frmThis);
  void loadFormPosition(FormPlacement& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight,
                        const QRect& screen);

  QString m_path;
  QString m_section;
  QString m_key;
  QString m_default;
  std::int32_t m_lastReturnCode = 0;
};

// The program's settings object, made by the entry procedure on the settings
// file in the application folder and released when the program ends.
inline std::unique_ptr<cInifile> cini;
