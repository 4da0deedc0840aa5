#pragma once

#include <QDialog>
#include <memory>
#include <utility>

#include "platform/event.h"

class CMediaShow;
class QLabel;
class QStatusBar;
namespace toolkit {
class Activation;
class RichTextBox;
}  // namespace toolkit

namespace viewers {

// The full-window viewer: one file over the whole screen, shown by a viewer
// object of its own, with the viewer's messages in a status bar below it.
// An opener sets the file and its type, stops its own viewer's sound and
// shows the window modally; Esc, or Q with Shift, Ctrl or Alt, closes it.
// The file is shown at the first activation, and again only when another
// file was set meanwhile.
class FormMedia : public QDialog {
 public:
  FormMedia();
  ~FormMedia() override;

  // The full path of the file to show; empty shows nothing.
  const QString& showFileName() const { return m_showFileName; }
  void setShowFileName(const QString& name) { m_showFileName = name; }
  // The file's type: its lower-case extension.
  const QString& showFileGS() const { return m_showFileGS; }
  void setShowFileGS(const QString& gs) { m_showFileGS = gs; }

  // The viewer object; null while the window is not loaded.
  CMediaShow* cmedia() const { return m_cmedia.get(); }
  toolkit::RichTextBox& rt1() const { return *m_rt1; }
  QStatusBar& StatusBar1() const { return *m_statusBar1; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  // The key preview: every key of the window is seen here before the
  // control with the focus gets it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  // True when the key closes the window (it is then closed).
  bool Form_KeyDown(qint16 KeyCode, qint16 Shift);
  void cmedia_showMsg(qint32 hwnd, const QString& sMsg, bool& handled);
  void cmedia_keyDown(qint32 hwnd, qint16& KeyCode, qint16& Shift, bool& handled);
  void showStatus(const QString& text);
  void placeViewer();

  QString m_showFileName;
  QString m_showFileGS;
  // The file and type shown last.
  std::pair<QString, QString> m_shownFile;
  toolkit::RichTextBox* m_rt1;
  QStatusBar* m_statusBar1;
  QLabel* m_panel1;
  bool m_unloadPending = false;
  // A file is being shown: a close meanwhile lets the viewer go only once
  // the showing has returned.
  bool m_showing = false;
  std::unique_ptr<CMediaShow> m_cmedia;
  std::vector<platform::Subscription> m_cmediaEvents;
  toolkit::Activation* m_activation;
  platform::Subscription m_activated;
};

}  // namespace viewers
