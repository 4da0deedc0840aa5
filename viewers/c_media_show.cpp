/*
 * Builds and runs one viewing area: a container on the host window that holds a picture box, the
 * host's text box and the document controls. The host gives its window, number and text box first,
 * then calls initCls, which makes the light viewers; the PDF view, players and Office frame follow
 * on first request. Each made viewer has a slot in m_viewerList, through which setCtlOff hides the
 * ones not wanted and resizeAll lays them out to m_viewRect. The Office frame is handled apart:
 * m_docShow says whether it is in view or parked off screen. Missing viewers are reported by
 * message box, showMsg or log, depending on the instance number and a mark stored per user.
 */
#include "viewers/c_media_show.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <functional>

#include "foundation/ignoring_failure.h"
#include "foundation/mod_ui_log.h"
#include "platform/docview/media_control.h"
#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "platform/docview/web_control.h"
#include "platform/error.h"
#include "platform/registry/registry.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/pump.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"

using platform::docview::ControlKind;
using platform::docview::isAvailable;

using foundation::ignoringFailure;

namespace {

constexpr platform::ui::ColorRef kBlack = 0;

// Where the user's "was told in a message box" marks are kept.
const QString kNoticeKey = QStringLiteral("Software\\VORN\\Viewers");

// `kind` is the numeric value of CMediaShow::Missing, passed as an int because that enum is
// private to the class. The texts must stay in the enum's order, and `kind` must be 0 to 4: 0
// gives the PDF text, 4 the Office text.
QString missingText(int kind) {
  static const QString texts[] = {
      QStringLiteral("PDF viewer not found! You need install libqt6pdfwidgets6 to browse docs "
                     "with PDF type."),
      QStringLiteral("Flash player not found! Flash movies can not be shown on this system (swf "
                     "type)."),
      QStringLiteral("Media player not found! You need install gstreamer1.0-plugins-good and "
                     "gstreamer1.0-libav to browse docs with wmp type."),
      QStringLiteral("Media player not found! You need install gstreamer1.0-plugins-good and "
                     "gstreamer1.0-libav to browse docs with rm type."),
      QStringLiteral("Office viewer not found! You need install LibreOffice "
                     "(libreoffice-writer-nogui, libreoffice-calc-nogui, "
                     "libreoffice-impress-nogui) to browse docs with office type."),
  };
  return texts[kind];
}

// Same order as missingText. These names are stored per user, so with a renamed one the old mark
// is no longer found and the user is told again.
QString noticeValueName(int kind) {
  static const char* const names[] = {"PdfViewerMissingShown", "FlashPlayerMissingShown",
                                      "MediaPlayerMissingShown", "RealPlayerMissingShown",
                                      "OfficeViewerMissingShown"};
  return QString::fromLatin1(names[kind]);
}

// The mark is written as the number 1 and read back as text, hence the comparison with "1". A
// failed read counts as not told, so the notice is shown rather than lost.
bool toldBefore(int kind) {
  try {
    return platform::registry::Registry().readText(platform::registry::Root::CurrentUser,
                                                   kNoticeKey,
                                                   noticeValueName(kind)) == QLatin1String("1");
  } catch (const platform::Error& e) {
    ModUI::writeLog(platform::formatFailure(QStringLiteral("CMediaShow"), e));
    return false;
  }
}

// A failed write is only logged: start-up goes on, and the notice may come again at the next
// start.
void recordTold(int kind) {
  try {
    platform::registry::Registry().setDword(platform::registry::Root::CurrentUser, kNoticeKey,
                                            noticeValueName(kind), 1);
  } catch (const platform::Error& e) {
    ModUI::writeLog(platform::formatFailure(QStringLiteral("CMediaShow"), e));
  }
}

// The bottom right corner of the screen: a place out of sight.
QPoint outOfSight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // On a 1920 by 1080 screen the point is (1920, 1080), just past the last pixel. Without a
  // primary screen a large fixed size stands in.
  const QSize size = screen ? screen->size() : QSize(10000, 10000);
  return {size.width(), size.height()};
}

// Runs a step when the watched widget is about to show.
class ShowWatch final : public QObject {
 public:
  explicit ShowWatch(std::function<void()> shown) : m_shown(std::move(shown)) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Show) m_shown();
    // False lets the event go on to the watched widget; true would swallow its events.
    return false;
  }

 private:
  std::function<void()> m_shown;
};

// The Qt parent owns the box, which is why the destructor of CMediaShow does not delete it.
toolkit::PictureBox* newPictureBox(QWidget* parent, const QString& name) {
  auto* box = new toolkit::PictureBox(parent);
  box->setObjectName(name);
  box->setFrameStyle(QFrame::NoFrame);
  box->setAutoSize(false);
  box->setBackColor(kBlack);
  return box;
}

// One flag for the whole program, shared by the setter and the default constructor. Being local to
// the function, it is initialized on first use, whatever the order of static initialization.
bool& forBrowserDefault() {
  static bool forBrowser = false;
  return forBrowser;
}

}  // namespace

CMediaShow::CMediaShow(bool forBrowser) : m_docEditable(!forBrowser) {}

// The flag is read once, here: a later setForBrowserDefault does not change viewers already made.
CMediaShow::CMediaShow() : CMediaShow(forBrowserDefault()) {}

void CMediaShow::setForBrowserDefault(bool forBrowser) {
  forBrowserDefault() = forBrowser;
}

// The container is hidden first, so the emptying of the viewers is not seen.
CMediaShow::~CMediaShow() {
  if (m_picture3) m_picture3->hide();
  if (m_pdf) {
    ignoringFailure([this] { m_pdf->loadFile(QString()); });
    platform::ui::pumpMessages();
  }
  // Dropped before the players go, so a failure raised during their removal cannot call back into
  // this object.
  m_wmpFailed.reset();
  m_rmFailed.reset();
  // These are QPointers: a control never made, or already deleted along with the host window, is
  // null here, and deleting null does nothing.
  delete m_pdf;
  delete m_wmp;
  delete m_web;
  delete m_rm;
  delete m_dso;
}

void CMediaShow::setRtextbox(toolkit::RichTextBox* box) {
  m_rt1 = box;
}

qint32 CMediaShow::hwnd() const {
  return m_forms ? platform::ui::windowId(m_forms) : 0;
}

// ---- Creating the controls ----

void CMediaShow::initCls() {
  // Without a host nothing is created, and the later calls find null controls and skip them.
  if (!m_forms) return;
  m_suffix = QString::number(m_ctlNameID);
  m_picture3 = newPictureBox(m_forms, QStringLiteral("Picture3") + m_suffix);
  m_picture1 = newPictureBox(m_picture3, QStringLiteral("picture1") + m_suffix);
  if (m_rt1) m_rt1->setParent(m_picture3);
  // The flag is cleared before drawing, so one layout made while hidden costs one drawing, however
  // often the container shows afterwards.
  m_showWatch = std::make_unique<ShowWatch>([this] {
    if (std::exchange(m_wallPaperDue, false)) drawWallPaper();
  });
  m_picture3->installEventFilter(m_showWatch.get());
  createControls();
  if (m_webOK) ignoringFailure([this] { m_web->navigate(QStringLiteral("about:blank")); });
  // The order is that of the slot constants in the class. Slots 1, 4, 5 and 6 are filled later by
  // adoptControl; slot 2, Flash, stays null.
  const std::array<QWidget*, 8> viewers = {m_web,   nullptr, nullptr, m_picture1,
                                           nullptr, nullptr, nullptr, m_rt1};
  std::copy(viewers.begin(), viewers.end(), m_viewerList.begin());
  watchViewerEvents();
  setCtlOff(nullptr);
  m_picture3->hide();
}

// The web control is light and made at once. The PDF view, the players and
// the Office frame are made on first use (pdfView, player, officeFrame): the
// players' set-up loads the multimedia backend, whose first run scans every
// GStreamer plugin. Whether PDF and Office documents can be shown is known at
// once and a missing one reported here; whether the players can be had is
// known, and reported, when one is first asked for.
void CMediaShow::createControls() {
  using namespace platform::docview;
  if (!(m_pdfOK = isAvailable(ControlKind::Pdf))) reportMissing(Missing::Pdf);
  // There is no Flash player on Linux.
  m_flashOK = false;
  reportMissing(Missing::Flash);
  if ((m_webOK = isAvailable(ControlKind::WebBrowser))) {
    m_web = new WebControl(m_picture3);
    m_web->setObjectName(QStringLiteral("Web1") + m_suffix);
    m_web->hide();
    m_webLinkFailed = m_web->linkFailed.subscribe(
        [this](const QString& description) { raiseShowMsg(description); });
  }
  if (!(m_docOK = docIsAvailable())) reportMissing(Missing::Office);
}

// Once in its slot, the control is reached by setCtlOff and resizeAll. It is sized here because
// the last resizeAll may have run before it existed.
void CMediaShow::adoptControl(QWidget* control, const char* base, std::size_t listIndex) {
  control->setObjectName(QString::fromLatin1(base) + m_suffix);
  control->hide();
  fillViewRect(control);
  m_viewerList[listIndex] = control;
  setDropTarget(*control);
}

// Null before initCls and where PDF cannot be shown; otherwise the first call makes the view and
// later ones return it.
platform::docview::PdfControl* CMediaShow::pdfView() {
  if (!m_pdf && m_pdfOK && m_picture3) {
    m_pdf = new platform::docview::PdfControl(m_picture3);
    adoptControl(m_pdf, "pdf1", kPdfSlot);
  }
  return m_pdf;
}

bool CMediaShow::playersAvailable(Missing kind) {
  using platform::docview::ControlKind;
  // An empty optional means not asked yet, which differs from false: only the first request
  // queries the backend and reports.
  std::optional<bool>& known = kind == Missing::Media ? m_wmpOK : m_rmOK;
  if (!known) {
    known = platform::docview::isAvailable(kind == Missing::Media ? ControlKind::MediaPlayer
                                                                  : ControlKind::RealPlayer);
    if (!*known) {
      reportMissing(kind);
      // Above instance 9, reportMissing has just raised showMsg; this mark keeps noteMissingOnShow
      // from sending the same text again in the same showing.
      m_toldJustNow[static_cast<int>(kind)] = m_ctlNameID > 9;
    }
  }
  return *known;
}

platform::docview::MediaControl* CMediaShow::player(Missing kind) {
  using namespace platform::docview;
  const bool media = kind == Missing::Media;
  QPointer<MediaControl>& control = media ? m_wmp : m_rm;
  // The container is tested before availability, so a request made before initCls neither queries
  // the backend nor reports anything.
  if (control || !m_picture3 || !playersAvailable(kind)) return control;
  control =
      new MediaControl(media ? ControlKind::MediaPlayer : ControlKind::RealPlayer, m_picture3);
  adoptControl(control, media ? "WMP1" : "RealAudio1", media ? kMediaSlot : kRealPlayerSlot);
  if (media) {
    m_wmpFailed = control->failed.subscribe([this](const QString& description) {
      // While a showing waits for its file, the failure is left to that showing, so it is not told
      // from here too.
      if (!m_waitingForMedia) raiseShowMsg(QStringLiteral("showfile error: ") + description);
    });
  } else {
    m_rmFailed = control->failed.subscribe([this](const QString& description) {
      raiseShowMsg(QStringLiteral("rmBrowserx: ") + description);
    });
  }
  return control;
}

platform::docview::OfficeFrame* CMediaShow::officeFrame() {
  if (!m_dso && m_docOK && m_picture3) {
    m_dso = new platform::docview::OfficeFrame(m_picture3);
    adoptControl(m_dso, "FramerControl1", kOfficeSlot);
    // The editable setting and the stop check may have been given before the frame existed, so
    // both are kept in members and applied when it is made.
    m_dso->setEditable(m_docEditable);
    m_dsoEdit = m_dso->editRequested.subscribe([this] {
      bool handled = false;
      editDocument.raise(hwnd(), handled);
    });
    m_dsoSelection = m_dso->pdfView()->textSelected.subscribe(
        [this](const QString& text) { officeTextSelected(text); });
    m_dsoConverting = m_dso->converting.subscribe(
        [this](const QString& name, bool waiting) { conversionWait.raise(name, waiting); });
    m_dso->setStopCheck(m_conversionStop);
    parkOfficeFrame();
  }
  return m_dso;
}

void CMediaShow::setConversionStop(std::function<bool()> stop) {
  m_conversionStop = std::move(stop);
  if (m_dso) m_dso->setStopCheck(m_conversionStop);
}

// Flash can never be installed here, so its text only goes to the log.
// Instances from 10 up tell their host through showMsg. The others show a
// message box, but only once per user: a machine without a viewer would meet
// the box at every start. What is not shown in a box goes to the log.
void CMediaShow::reportMissing(Missing kind) {
  const int k = static_cast<int>(kind);
  const QString text = missingText(k);
  if (kind != Missing::Flash && m_ctlNameID > 9) {
    raiseShowMsg(text);
  } else if (kind == Missing::Flash || toldBefore(k)) {
    ModUI::writeLog(text);
  } else {
    recordTold(k);
    // Unlike the stored mark, this one lasts only as long as the object: it tells
    // noteMissingOnShow that the user has already seen the box from this viewer.
    m_toldInBox[k] = true;
    ModPublic::showMsgBox(m_forms, text, QStringLiteral("Alert!"), kBlack);
  }
}

void CMediaShow::noteMissingOnShow(Missing kind) {
  const int k = static_cast<int>(kind);
  // A player found missing by this very showing has told the host already.
  if (std::exchange(m_toldJustNow[k], false)) return;
  // If instance 3 found the stored mark at its start, the text went only to the log, so showing
  // such a book now raises showMsg. If it opened the box itself, nothing more is sent.
  if (!m_toldInBox[k]) raiseShowMsg(missingText(k));
}

bool CMediaShow::raiseShowMsg(const QString& message) {
  bool handled = false;
  showMsg.raise(hwnd(), message, handled);
  return handled;
}

void CMediaShow::reportFailure(const QString& label) {
  const QString message = label + platform::currentFailureDescription();
  ModUI::writeLog(message);
  raiseShowMsg(message);
}

void CMediaShow::setDocEditable(bool editable) {
  m_docEditable = editable;
  if (m_dso) m_dso->setEditable(editable);
}

bool CMediaShow::docIsAvailable() {
  return platform::docview::docIsAvailable();
}

// ---- The visible viewer ----

void CMediaShow::visiable(bool ff) {
  if (m_picture3) m_picture3->setVisible(ff);
}

bool CMediaShow::ctlVisable(const QString& cname) const {
  const QString key = cname.toLower();
  // The Office frame is judged by m_docShow, not by its widget state.
  if (key == QLatin1String("dso1")) return m_docShow;
  // A control not made yet was never shown.
  const std::pair<const char*, const QWidget*> controls[] = {
      {"rt1", m_rt1},  {"picture1", m_picture1}, {"picture3", m_picture3}, {"rm1", m_rm},
      {"web1", m_web}, {"pdf1", m_pdf},          {"wmp1", m_wmp},
  };
  for (const auto& [name, control] : controls) {
    // isHidden looks at the control's own state, so a viewer chosen while the container is hidden
    // still counts as visible.
    if (key == QLatin1String(name)) return control && !control->isHidden();
  }
  return false;
}

bool CMediaShow::pic1Visible() const {
  return m_picture1 && !m_picture1->isHidden();
}

QWidget* CMediaShow::getControl(const QString& cname2) {
  const QString key = cname2.toLower();
  // The entries are functions so that only the control asked for is made; a table of ready
  // pointers would create the PDF view, both players and the Office frame on every lookup.
  const std::pair<const char*, std::function<QWidget*()>> controls[] = {
      {"rt1", [this] { return m_rt1.data(); }},
      {"picture1", [this] { return m_picture1.data(); }},
      {"picture3", [this] { return m_picture3.data(); }},
      {"rm1", [this] { return player(Missing::RealPlayer); }},
      {"web1", [this] { return m_web.data(); }},
      {"dso1", [this] { return officeFrame(); }},
      {"flash1", [] { return nullptr; }},
      {"pdf1", [this] { return pdfView(); }},
      {"wmp1", [this] { return player(Missing::Media); }},
  };
  for (const auto& [name, control] : controls) {
    if (key == QLatin1String(name)) return control();
  }
  return nullptr;
}

void CMediaShow::setCtlOff(QWidget* showobj) {
  m_currentControl = showobj;
  // The picture's decode is kept only while it shows.
  if (showobj != m_picture1) m_fittedDecode.reset();
  // m_docShow must already be true when the Office frame is to come to the front. The frame is
  // then laid over the others, which are neither stopped nor hidden. The null test matters because
  // a frame not made yet would equal a null `showobj`.
  if (m_docShow && showobj && showobj == m_dso) {
    m_dso->raise();
    m_dso->show();
    fillViewRect(m_dso);
    return;
  }
  parkOfficeFrame();
  m_docShow = false;
  // A viewer already showing is only raised, and the return comes before stopPlayers, so its
  // content is not cleared.
  if (showobj && !showobj->isHidden()) {
    showobj->raise();
    return;
  }
  stopPlayers();
  for (const QPointer<QWidget>& viewer : m_viewerList) {
    if (viewer && viewer != showobj) viewer->hide();
  }
  if (showobj) {
    showobj->show();
    showobj->raise();
  }
}

// Each step ignores its own failure, so one control that fails does not keep the next from being
// stopped.
void CMediaShow::stopPlayers() {
  if (m_pdf) {
    ignoringFailure([this] { m_pdf->loadFile(QString()); });
    platform::ui::pumpMessages();
  }
  if (m_webOK && m_web) ignoringFailure([this] { m_web->navigate(QStringLiteral("about:blank")); });
  stopVoice();
}

void CMediaShow::stopVoice() {
  if (m_wmp) ignoringFailure([this] { m_wmp->close(); });
  if (m_rm) ignoringFailure([this] { m_rm->doStop(); });
}

// Hiding alone would leave the frame in the view area; whoever brings it back must also call
// fillViewRect.
void CMediaShow::parkOfficeFrame() {
  if (!m_dso) return;
  m_dso->hide();
  m_dso->move(outOfSight());
}

// Viewers are children of the container, so they start at (0, 0). After setRect(200, 50, 600, 400)
// the container stands at (200, 50) and each viewer gets (0, 0, 600, 400).
void CMediaShow::fillViewRect(QWidget* viewer) const {
  viewer->setGeometry(0, 0, m_viewRect.w, m_viewRect.h);
}

void CMediaShow::setRect(qint32 x, qint32 y, qint32 w, qint32 h) {
  m_viewRect = {x, y, w, h};
  resizeAll();
}

void CMediaShow::resizeAll() {
  try {
    const auto& [x, y, w, h] = m_viewRect;
    if (m_picture3) {
      // Below instance 10 the container reaches under the host's scroll bar.
      const int extent = m_picture3->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      // With w = 600 and a scroll bar 16 wide, instance 3 gets a container 612 wide and instance
      // 11 one of 599.
      m_picture3->setGeometry(x, y, m_ctlNameID < 10 ? w + extent - 4 : w - 1, h);
    }
    for (const QPointer<QWidget>& viewer : m_viewerList) {
      if (viewer) fillViewRect(viewer);
    }
    // The loop above has also given the frame the view rectangle, as it sits in a slot; unless a
    // document is shown, it has to be parked again.
    if (m_dso) {
      if (m_docShow) {
        m_dso->show();
        fillViewRect(m_dso);
      } else {
        parkOfficeFrame();
      }
    }
    // A hidden container gets its wallpaper, at its size then, when it shows.
    if (m_picture3 && m_picture3->isVisible()) {
      drawWallPaper();
    } else {
      // Picked up by the show watch set in initCls. isVisible is also false while the host window
      // itself is hidden, so that case waits too.
      m_wallPaperDue = true;
    }
  } catch (const std::exception&) {
    raiseShowMsg(QStringLiteral("resize Error: ") + platform::currentFailureDescription());
  }
}

void CMediaShow::drawWallPaper() {
  if (m_picture3) ModPublic::setControlWallPaper(*m_picture3, 0, 0, 0);
}
