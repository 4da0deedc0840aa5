/*
 * Builds the about box and fills it while it is being constructed. The labels and buttons are
 * children of a PictureBox that covers the whole dialog, so they lie above the wallpaper, pictures
 * and frame drawn on it. The constructor first creates the controls and then calls load(), which
 * sets the texts and does the drawing. Two further services stand apart from that: starting a
 * system monitor and reading a registry value as text.
 */
#include "toolkit/program_about.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/error.h"
#include "platform/shell/desktop_applications.h"
#include "platform/window_services/prompter.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"

namespace toolkit {
namespace {

using platform::ui::ColorRef;

constexpr ColorRef kGreenish = 0x00C0FFC0;
constexpr ColorRef kYellowish = 0x00C0FFFF;

QLabel* addLabel(QWidget& surface, const QString& name, int left, int top, int width, int height,
                 const form::LabelLook& look) {
  auto* label = form::addControl<QLabel>(surface, name, left, top, width, height);
  form::dressLabel(*label, look);
  return label;
}

QPushButton* addButton(QWidget& surface, const QString& name, const QString& text, int left,
                       int top, int width, int height) {
  auto* button = form::addControl<QPushButton>(surface, name, left, top, width, height);
  button->setText(text);
  button->setFont(form::font(QStringLiteral("Tahoma"), 11.25));
  return button;
}

// Picture `id` drawn into (x, y, width, height) of `dc`.
void drawResourcePicture(QPainter* dc, int id, int x, int y, int width, int height) {
  // PictureBox::hDC answers null when it could not make a layer; the picture is then left out.
  if (!dc) return;
  modGDIPlus::drawPicOnDC(dc, resources::customPicture(id, QSize(width, height)), x, y, width,
                          height);
}

QString programTitle() {
  return QGuiApplication::applicationDisplayName();
}

// The desktop entry categories of a program that shows what the system
// holds and does.
QStringList systemInformationCategories() {
  return {QStringLiteral("System"), QStringLiteral("Monitor")};
}

// The value's bytes from the last to the first, two hex digits each.
QString dwordText(quint32 dword) {
  // Padding to eight digits keeps the leading zeros: 31 becomes "1F" and then "&h0000001F". Only
  // the digits are put in upper case, since the prefix is joined on afterwards.
  return QStringLiteral("&h") + QString::number(dword, 16).toUpper().rightJustified(8, u'0');
}

}  // namespace

programAbout::programAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("programAbout"));
  form::makeFixedDialog(*this);
  form::makeToolWindow(*this);
  form::setFixedSizeTwips(*this, 8460, 5895);
  setFont(form::font(QStringLiteral("Times New Roman"), 10.5));

  // The window's drawing surface: it keeps what is drawn until the box goes.
  m_surface = new PictureBox(this);
  // The rectangle is read once and no layout follows it, so the dialog's size has to be fixed
  // before this line.
  m_surface->setGeometry(rect());
  QWidget& s = *m_surface;
  m_lblTitle = addLabel(s, QStringLiteral("lblTitle"), 1800, 720, 4215, 480,
                        {.font = form::font(QStringLiteral("Times New Roman"), 15.75, true),
                         .backColor = kGreenish,
                         .foreColor = 0,
                         .alignment = Qt::AlignHCenter | Qt::AlignTop,
                         .wordWrap = true});
  m_lblVersion = addLabel(s, QStringLiteral("lblVersion"), 2340, 1470, 3135, 345,
                          {.font = form::font(QStringLiteral("Tahoma"), 12, true),
                           .backColor = kYellowish,
                           .alignment = Qt::AlignHCenter | Qt::AlignTop});
  m_labelDesigner = addLabel(s, QStringLiteral("LabelDesigner"), 1080, 2250, 5595, 345,
                             {.font = form::font(QStringLiteral("Tahoma"), 12, true),
                              .backColor = kYellowish,
                              .alignment = Qt::AlignHCenter | Qt::AlignTop});
  m_lblDescription = addLabel(
      s, QStringLiteral("lblDescription"), 4800, 2820, 1335, 330,
      {.font = form::font(QStringLiteral("Tahoma"), 10.5), .backColor = kGreenish, .foreColor = 0});
  // A plain widget serves as a horizontal rule: 30 twips thick and centred on 3510, it runs from
  // 3495 to 3525.
  auto* line1 = form::addControl<QWidget>(s, QStringLiteral("Line1"), 600, 3510 - 15, 6600, 30);
  form::setBackColor(*line1, 0x00404040);
  m_cmdOK = addButton(s, QStringLiteral("cmdOK"), QStringLiteral("OK"), 5670, 3930, 1440, 435);
  // Enter presses OK, unless the focus is on another button that takes the key itself.
  m_cmdOK->setDefault(true);
  m_cmdSysInfo = addButton(s, QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info"), 5700,
                           4620, 1425, 405);
  m_lblDisclaimer = addLabel(s, QStringLiteral("lblDisclaimer"), 660, 4110, 3870, 915,
                             {.font = form::font(QStringLiteral("Times New Roman"), 11.25),
                              .backColor = 0x00FFC0FF,
                              .foreColor = 0});
  // The OK button is also the cancel button: QDialog closes on Esc.
  connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
  // Comes after all controls are made, because it writes into the labels and draws on the surface.
  load();
  form::centreOnScreen(*this);
}

programAbout::~programAbout() = default;

void programAbout::load() {
  const MainWindow* main = mainForm();
  // Without a main window, or with one that has no icon, the dialog keeps the icon it would have
  // anyway.
  if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  setWindowTitle(QStringLiteral("About ") + programTitle());
  // The wallpaper first: a new picture clears what the surface holds.
  ModPublic::setFormWallPaper(*m_surface, 0);
  // The inner size is measured in pixels, unlike the twips used to place the controls, and leaves
  // out any frame of the surface.
  const int scaleWidth = m_surface->innerWidth();
  const int scaleHeight = m_surface->innerHeight();
  QPainter* dc = m_surface->hDC();
  // The picture is 100 wide, so starting 126 from the right leaves a gap of 26. With an inner
  // width of 564 it runs from 438 to 538.
  drawResourcePicture(dc, resources::kDecorationPicture, scaleWidth - 126, 16, 100, 100);
  drawResourcePicture(dc, resources::kSmallDecorationPicture, 16, 16, 90, 90);
  modGDIPlusResize::drawRandomRoundFrame(dc, {2, 2, scaleWidth - 2, scaleHeight - 2}, 8, 12, 255);
  m_lblTitle->setText(programTitle());
  m_lblDescription->setText(QStringLiteral("2010.7"));
  m_lblVersion->setText(
      QStringLiteral("Version %1.%2").arg(VORN_VERSION_MAJOR).arg(VORN_VERSION_MINOR));
  m_labelDesigner->setText(QStringLiteral("By ") + QStringLiteral(VORN_MAKER_NAME));
  m_lblDisclaimer->setText(QStringLiteral("Email Address: ") + QStringLiteral(VORN_CONTACT_EMAIL));
}

void programAbout::StartSysInfo() {
  const std::vector<platform::shell::DesktopApplication> programs =
      platform::shell::applicationsInCategories(systemInformationCategories());
  // Emptiness is tested first because front() of an empty vector is undefined. Just the first
  // program is tried: if it does not start, the message follows and the next one in the list is
  // not attempted.
  if (!programs.empty() && platform::shell::startApplication(programs.front())) return;
  platform::ui::prompter().msgBox(QStringLiteral("System Information Is Unavailable At This Time"),
                                  platform::ui::vbOKOnly, programTitle());
}

bool programAbout::GetKeyValue(platform::registry::Root keyRoot, const QString& keyName,
                               const QString& valueName, QString& value) {
  using platform::registry::ValueType;
  std::optional<platform::registry::Value> read;
  try {
    // A platform::Error thrown by the read is treated like a missing value, so the caller sees
    // false for both and cannot learn the cause. Exceptions of other types pass through.
    read = platform::registry::Registry().value(keyRoot, keyName, valueName);
  } catch (const platform::Error&) {
    read.reset();
  }
  if (!read) {
    // Emptied so that a caller who ignores the answer does not go on with text left from an
    // earlier read.
    value.clear();
    return false;
  }
  switch (read->type) {
    case ValueType::String:
      value = read->text;
      break;
    case ValueType::Dword:
      // The number becomes fixed-width text, so 256 reads "&h00000100"; a caller wanting the
      // number has to strip the prefix and parse the rest as hex.
      value = dwordText(read->dword);
      break;
  }
  return true;
}

}  // namespace toolkit
