#include "viewers/form_media.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "foundation/mod_ini.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/activation.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace viewers {
namespace {

constexpr qint16 kViewerInstance = 11;
constexpr int kKeyQ = 81;
constexpr int kKeyEsc = 27;

bool isClosingKey(qint16 KeyCode, qint16 Shift) {
  return (KeyCode == kKeyQ && Shift != 0) || KeyCode == kKeyEsc;
}

}  // namespace

FormMedia::FormMedia()
    : m_rt1(new toolkit::RichTextBox(this)),
      m_statusBar1(new QStatusBar(this)),
      m_panel1(new QLabel(m_statusBar1)),
      m_activation(new toolkit::Activation(*this)) {
  setObjectName(QStringLiteral("FormMedia"));
  setWindowTitle(QStringLiteral("Full Window Browser"));
  toolkit::form::makeFixedDialog(*this);
  m_rt1->setObjectName(QStringLiteral("rt1"));
  m_rt1->hide();
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  m_panel1->setObjectName(QStringLiteral("Panel1"));
  m_statusBar1->addWidget(m_panel1);
  m_activated = m_activation->activated.subscribe([this] { Form_Activate(); });
  qApp->installEventFilter(this);
}

FormMedia::~FormMedia() {
  qApp->removeEventFilter(this);
  Form_Unload();
}

void FormMedia::showEvent(QShowEvent* event) {
  m_unloadPending = false;
  if (!m_cmedia) Form_Load();
  QDialog::showEvent(event);
}

void FormMedia::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

// Closing may come from inside a viewer's own key handling or while a file
// is being shown: the window hides at once and lets its viewer go once that
// handling or showing has returned.
void FormMedia::done(int result) {
  QDialog::done(result);
  m_unloadPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_unloadPending && !m_showing) Form_Unload();
      },
      Qt::QueuedConnection);
}

bool FormMedia::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_cmedia) return false;
  if (static_cast<QWidget*>(watched)->window() != this) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  return Form_KeyDown(static_cast<qint16>(platform::ui::virtualKeyOf(key)),
                      static_cast<qint16>(platform::ui::shiftMaskOf(key)));
}

// Every step runs even when an earlier one failed.
void FormMedia::Form_Load() {
  const toolkit::MainWindow* main = toolkit::mainForm();
  if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  ModPublic::setFormWallPaper(*this, 0);
  m_cmedia = std::make_unique<CMediaShow>();
  m_cmediaEvents.clear();
  m_cmediaEvents.push_back(
      m_cmedia->showMsg.subscribe([this](qint32 hwnd, const QString& sMsg, bool& handled) {
        cmedia_showMsg(hwnd, sMsg, handled);
      }));
  m_cmediaEvents.push_back(m_cmedia->keyDown.subscribe(
      [this](qint32 hwnd, qint16& KeyCode, qint16& Shift, bool& handled) {
        cmedia_keyDown(hwnd, KeyCode, Shift, handled);
      }));
  m_cmedia->setForms(this);
  m_cmedia->setRtextbox(m_rt1);
  m_cmedia->setCtlNameID(kViewerInstance);
  m_cmedia->initCls();
  m_cmedia->setCtlOff(nullptr);
  m_cmedia->setDocEditable(false);
  ModPublic::setStatusBarLook(*m_statusBar1);
  setWindowState(windowState() | Qt::WindowMaximized);
}

// Coming back to the window keeps the file where the user left it (a film
// playing on, a document at its page); only another file is shown anew.
void FormMedia::Form_Activate() {
  if (!m_cmedia) return;
  placeViewer();
  if (m_showFileName.isEmpty()) return;
  const std::pair<QString, QString> file{m_showFileName, m_showFileGS};
  if (file == m_shownFile) return;
  m_shownFile = file;
  // Showing may wait for a player or a converter while messages run, and a
  // close then comes in the middle of it.
  m_showing = true;
  m_cmedia->showfile(m_showFileName, m_showFileGS, QString());
  m_showing = false;
  if (m_unloadPending) Form_Unload();
}

void FormMedia::Form_Resize() {
  const int barHeight = m_statusBar1->sizeHint().height();
  m_statusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
  m_panel1->setFixedWidth(width());
  placeViewer();
}

void FormMedia::placeViewer() {
  if (m_cmedia) m_cmedia->setRect(0, 0, width(), height() - m_statusBar1->height());
}

// The viewer removes the controls it made on this window.
void FormMedia::Form_Unload() {
  m_unloadPending = false;
  if (!m_cmedia) return;
  m_cmediaEvents.clear();
  QWidget* container = m_cmedia->getControl(QStringLiteral("picture3"));
  m_rt1->setParent(this);
  m_rt1->hide();
  m_cmedia.reset();
  delete container;
}

bool FormMedia::Form_KeyDown(qint16 KeyCode, qint16 Shift) {
  if (!isClosingKey(KeyCode, Shift) || !isVisible()) return false;
  reject();
  return true;
}

void FormMedia::cmedia_showMsg(qint32 hwnd, const QString& sMsg, bool& handled) {
  if (hwnd != platform::ui::windowId(this)) return;
  showStatus(sMsg);
  handled = true;
}

void FormMedia::cmedia_keyDown(qint32 hwnd, qint16& KeyCode, qint16& Shift, bool& handled) {
  if (hwnd != platform::ui::windowId(this)) return;
  Form_KeyDown(KeyCode, Shift);
  handled = true;
}

void FormMedia::showStatus(const QString& text) {
  m_statusBar1->showMessage(text);
  m_statusBar1->repaint();
  platform::ui::pumpMessages();
}

}  // namespace viewers
