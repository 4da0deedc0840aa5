/*
 * Builds a four-tab settings dialog in code, fills it from the shared settings in Modini and
 * ModPublic, and writes the user's choices back. The constructor runs build and then Form_Load,
 * which needs the finished controls. The fonts and colours are driven by two constant tables: a
 * row's index places its button, selects its sample label and finds its setting. Fonts are edited
 * directly in the shared records, while colours wait in m_sampleColours and compress flags in the
 * check boxes until Command1_Click stores them. Book types and back pictures are left to two
 * helper objects that work on the dialog's controls.
 */
#include "manager/ui/form_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRect>
#include <QStatusBar>
#include <QTabWidget>
#include <exception>
#include <functional>

#include "foundation/ignoring_failure.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "foundation/modtree3_dialogs.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "toolkit/back_picture_page.h"
#include "toolkit/book_type_list.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modsysapi.h"
#include "toolkit/picture_box.h"

namespace manager {

using foundation::ignoringFailure;

namespace {

// The dialog's inner size in twips.
constexpr int kWidth = 10680;
constexpr int kHeight = 7005;
// Taken from the bottom of the inner height: the status bar starts at 7005 - 330 = 6675, below the
// two buttons, which end at 6150 + 375 = 6525.
constexpr int kStatusHeight = 330;
// The tab control and the band of the back-picture tab above its page box.
constexpr QRect kTab(120, 120, 10440, 5910);
// The box of the fourth tab starts this far down, so it is 5910 - 480 = 5430 twips high; the other
// three boxes start at 0.
constexpr int kPictureBandHeight = 480;

// Wallpaper thumbnails, in pixels, in the whole cells that fit the page box.
const toolkit::BackPictureGrid kThumbGrid{.cell = QSize(54, 57),
                                          .perPage = 60,
                                          .cells = toolkit::BackPictureGrid::Cells::Whole,
                                          .look = toolkit::BackPictureGrid::Look::Plain,
                                          .useCaption = QStringLiteral("Use%1BackPicture")};

// Caption i belongs to entry i of Modini::fileTypeZipAssign, so the order here must follow that
// list. The loops over the boxes count to 11, the length of this array.
const char* const kZipCaptions[] = {"txt", "doc", "exe", "pdf", "jpg",  "rtf",
                                    "mp3", "rar", "zip", "7z",  "Other"};

// One row of the font tab. `button` and `sample` are the object names of its two controls; `rec`
// points into the shared settings, so a font chosen through it changes them at once.
struct FontRow {
  const char* button;
  const char* caption;
  const char* tip;
  Modini::fontRec* rec;
  const char* sample;
};

// One row of the colour tab. `setting` is read when the samples are loaded and written only by
// storeColourSamples; `tip` may be null.
struct ColourRow {
  const char* button;
  const char* caption;
  const char* tip;
  std::int32_t* setting;
  const char* sample;
};

// The order fixes both the place on the tab and the index into m_fontButtons and m_fontSamples, so
// a row moved here moves everywhere.
const FontRow kFontRows[] = {
    {"Command5", "Library", "Set font of library treeView.", &Modini::libraryFont, "Label5"},
    {"Command3", "Dir", "Set font of directory treeView.", &Modini::dirFont, "Label2"},
    {"Command4", "File", "Set font of file listView.", &Modini::fileFont, "Label4"},
    {"Command6", "Text", "Set font of text browser.", &Modini::textFont, "Label7"},
    {"Command12", "Search", "Set font of search listView.", &Modini::searchFont, "Label12"},
    {"Command25", "status", "Set font of statusBar.", &Modini::statusbarFont, "Label35"},
    {"Command16", "List", "Set font for books list.", &Modini::bookListFont, "Label6"},
};
// Index of the "List" row above, whose sample label can be clicked too; it must change if that row
// moves.
constexpr int kBookListRow = 6;

// Nine rows, five in the left column and four in the right. m_colourSamples and m_sampleColours
// are indexed in this same order.
const ColourRow kColourRows[] = {
    {"Command10", "Library", "Set back color of library treeView.", &Modini::libraryBackColor,
     "LbcolorTVW1"},
    {"Command8", "Dir", "Set back color of directory treeView.", &Modini::dirBackColor,
     "LbcolorTVW2"},
    {"Command9", "File", "Set back color of file listView.", &Modini::fileBackColor, "LbcolorLVW"},
    {"Command7", "Text", "Set back color of text browser.", &Modini::textBackColor, "LbcolorText"},
    {"Command11", "Search", "Set back color of search listView.", &Modini::searchBackColor,
     "LabColorFind"},
    {"Command13", "Picture", "Set back color of picture browser window.", &Modini::pictureBackColor,
     "Labpicshow"},
    {"Command14", "Menu", "Set back color of menu.", &Modini::menuBackColor, "Labmenu"},
    {"Command15", "Status", "Set back color of statusBar.", &Modini::statusbarBackColor,
     "Labssbar"},
    {"Command22", "toolBar", nullptr, &Modini::toolbarBackColor, "Labtoolbar"},
};

QString text(const char* latin) {
  return QString::fromLatin1(latin);
}

// The page buttons' pictures: an arrow on a round face of `colour`.
QIcon pageButtonIcon(const QColor& colour, bool pointsLeft) {
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn round the face.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(160), 1));
  painter.setBrush(colour);
  // The circle runs from 1.5 to 18.5, which leaves room inside the 20 pixels for the outline and
  // its smoothing.
  painter.drawEllipse(QRectF(1.5, 1.5, 17, 17));
  QPainterPath arrow;
  // The two arrows mirror each other about x = 10: the left one has its tip at 5 and its base at
  // 13, the right one 15 and 7.
  const double tip = pointsLeft ? 5 : 15;
  const double base = pointsLeft ? 13 : 7;
  arrow.moveTo(tip, 10);
  arrow.lineTo(base, 5);
  arrow.lineTo(base, 15);
  arrow.closeSubpath();
  // Without a pen the arrow keeps exactly the size of its path and gets no dark edge.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPath(arrow);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

Form参数::Form参数(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form参数"));
  setModal(true);
  toolkit::form::makeFixedDialog(*this);
  toolkit::form::setFixedSizeTwips(*this, kWidth, kHeight);
  build();
  // Must follow build, since the load steps write into the controls and use the helpers made
  // there.
  Form_Load();
}

// The two helpers are members, so they are destroyed before the base class deletes the child
// widgets they were given.
Form参数::~Form参数() = default;

// ---- Controls ----

void Form参数::build() {
  setWindowTitle(QStringLiteral("Options"));
  m_sstab1 = toolkit::form::addControl<QTabWidget>(*this, QStringLiteral("SSTab1"), kTab.left(),
                                                   kTab.top(), kTab.width(), kTab.height());
  const char* const tabs[] = {"Zip and Type", "Font", "Back Color", "Back Picture"};
  for (int i = 0; i < 4; ++i) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1Page%1").arg(i));
    m_sstab1->addTab(page, text(tabs[i]));
    // The page box fills the page and may reach past it: the page clips it,
    // and its wallpaper, made for its whole size, covers whatever shows.
    const int top = i == 3 ? kPictureBandHeight : 0;
    m_picture1[i] = toolkit::form::addControl<toolkit::PictureBox>(
        *page, QStringLiteral("Picture1(%1)").arg(i), 0, top, kTab.width(), kTab.height() - top);
    m_picture1[i]->setFrameShape(QFrame::NoFrame);
  }
  buildZipPage(*m_picture1[0]);
  buildFontPage(*m_picture1[1]);
  buildColourPage(*m_picture1[2]);
  // Unlike the other three, this builder gets the tab page itself, because its list and page
  // buttons sit in the band above the box. It also uses m_picture1[3], so it must run after the
  // loop.
  buildPicturePage(*m_sstab1->widget(3));

  m_command1 = toolkit::form::addControl<QPushButton>(*this, QStringLiteral("Command1"), 7560, 6150,
                                                      1300, 375);
  m_command1->setText(QStringLiteral("&OK"));
  m_command2 = toolkit::form::addControl<QPushButton>(*this, QStringLiteral("Command2"), 9000, 6150,
                                                      1300, 375);
  m_command2->setText(QStringLiteral("&Cancel"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter typed in a text field
  // would then press one of them.
  m_command1->setAutoDefault(false);
  m_command2->setAutoDefault(false);
  m_statusBar1 = new QStatusBar(this);
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  toolkit::form::placeTwips(*m_statusBar1, 0, kHeight - kStatusHeight, kWidth, kStatusHeight);

  connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Form参数::buildZipPage(QWidget& page) {
  auto* label =
      toolkit::form::addControl<QLabel>(page, QStringLiteral("Label8"), 240, 240, 4000, 300);
  label->setText(QStringLiteral("Define Compress Flag of File:"));
  // Six boxes to a line: box 7 falls in column 1 of the second line, at left 480 + 1560 = 2040 and
  // top 720 + 480 = 1200.
  for (int i = 0; i < 11; ++i) {
    m_check1[i] =
        toolkit::form::addControl<QCheckBox>(page, QStringLiteral("Check1(%1)").arg(i),
                                             480 + (i % 6) * 1560, 720 + (i / 6) * 480, 1300, 315);
    m_check1[i]->setText(text(kZipCaptions[i]));
  }
  label = toolkit::form::addControl<QLabel>(page, QStringLiteral("Label9"), 240, 2040, 4000, 300);
  label->setText(QStringLiteral("Define Book Type of Browser:"));
  m_combo1 =
      toolkit::form::addControl<QComboBox>(page, QStringLiteral("Combo1"), 480, 2520, 3360, 345);
  m_text11 =
      toolkit::form::addControl<QLineEdit>(page, QStringLiteral("Text11"), 3960, 2520, 5880, 345);
  // Made before the signals are connected, because both handlers go straight through this pointer.
  m_bookTypes = std::make_unique<toolkit::BookTypeList>(*m_combo1, *m_text11);
  connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  // textChanged also reports a text set by code, so storeShown can run without the user typing.
  connect(m_text11, &QLineEdit::textChanged, this, [this] { Text11_Change(); });
}

void Form参数::buildFontPage(QWidget& page) {
  auto* label =
      toolkit::form::addControl<QLabel>(page, QStringLiteral("Label10"), 240, 240, 3000, 300);
  label->setText(QStringLiteral("Set Font:"));
  int row = 0;
  for (const FontRow& font : kFontRows) {
    // Four rows to a column: row 5 goes to the right column, at left 5400 and top 720 + 1140 =
    // 1860.
    const int left = row < 4 ? 480 : 5400;
    const int top = 720 + (row % 4) * 1140;
    auto* button =
        toolkit::form::addControl<QPushButton>(page, text(font.button), left, top, 1200, 375);
    button->setText(text(font.caption));
    button->setToolTip(text(font.tip));
    button->setAutoDefault(false);
    auto* sample = toolkit::form::addControl<QLabel>(page, text(font.sample), left + 1380,
                                                     top - 150, 3480, 840);
    sample->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // `row` is captured by value, so each button keeps its own index while the loop counts on.
    connect(button, &QPushButton::clicked, this, [this, row] { fontButtonClick(row); });
    m_fontButtons.push_back(button);
    m_fontSamples.push_back(sample);
    ++row;
  }
  // A QLabel has no clicked signal, so eventFilter watches for the mouse instead.
  m_fontSamples[kBookListRow]->installEventFilter(this);
}

void Form参数::buildColourPage(QWidget& page) {
  auto* label =
      toolkit::form::addControl<QLabel>(page, QStringLiteral("Label11"), 240, 240, 3000, 300);
  label->setText(QStringLiteral("Setup Back Color:"));
  int row = 0;
  for (const ColourRow& colour : kColourRows) {
    // Five rows to a column: row 7 goes to the right column, at left 5400 and top 720 + 2 * 780 =
    // 2280.
    const int left = row < 5 ? 480 : 5400;
    const int top = 720 + (row % 5) * 780;
    auto* button =
        toolkit::form::addControl<QPushButton>(page, text(colour.button), left, top, 1200, 375);
    button->setText(text(colour.caption));
    if (colour.tip) button->setToolTip(text(colour.tip));
    button->setAutoDefault(false);
    auto* sample =
        toolkit::form::addControl<QLabel>(page, text(colour.sample), left + 1380, top, 3480, 375);
    sample->setText(QStringLiteral("Quillmoor Book Library"));
    sample->setAlignment(Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, [this, row] { colourButtonClick(row); });
    m_colourButtons.push_back(button);
    m_colourSamples.push_back(sample);
    // A placeholder that keeps this list as long as the samples, since setColourSample assigns by
    // index; Form_Load puts in the real colours.
    m_sampleColours.push_back(0);
    ++row;
  }
}

void Form参数::buildPicturePage(QWidget& page) {
  auto* label =
      toolkit::form::addControl<QLabel>(page, QStringLiteral("Label13"), 240, 105, 600, 300);
  label->setText(QStringLiteral("type:"));
  m_combo2 =
      toolkit::form::addControl<QComboBox>(page, QStringLiteral("Combo2"), 840, 60, 3000, 345);
  m_command27 =
      toolkit::form::addControl<QPushButton>(page, QStringLiteral("Command27"), 4080, 45, 480, 375);
  m_command27->setIcon(pageButtonIcon(QColor(0xF2, 0xC4, 0x1B), true));
  m_command28 =
      toolkit::form::addControl<QPushButton>(page, QStringLiteral("Command28"), 4620, 45, 480, 375);
  m_command28->setIcon(pageButtonIcon(QColor(0xD6, 0x2F, 0x2F), false));
  for (QPushButton* button : {m_command27, m_command28}) button->setAutoDefault(false);

  // The page box works in pixels.
  QWidget& box = *m_picture1[3];
  m_checkBackPic = new QCheckBox(&box);
  m_checkBackPic->setObjectName(QStringLiteral("CheckBackPic"));
  m_checkBackPic->setGeometry(8, 4, 300, 20);
  label = new QLabel(QStringLiteral("Picture ID:"), &box);
  label->setObjectName(QStringLiteral("Label14"));
  label->setGeometry(330, 5, 80, 18);
  m_textBackPic = new QLineEdit(&box);
  m_textBackPic->setObjectName(QStringLiteral("TextBackPic"));
  m_textBackPic->setGeometry(412, 3, 80, 21);
  // The helper reports back through two callbacks, one for a clicked thumbnail and one for a
  // failure text. The second uses m_statusBar1, which build creates after this page, so it must
  // not be called before then.
  m_backPictures = std::make_unique<toolkit::BackPicturePage>(
      toolkit::BackPictureControls{*m_combo2, *m_command27, *m_command28, *m_checkBackPic,
                                   *m_textBackPic, *m_picture1[3]},
      kThumbGrid, [this](int clicked) { Pics_Click(clicked); },
      [this](const QString& failure) { showStatus(failure); });

  connect(m_combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
  // clicked reports the user's click and not a setChecked made by code, so showing a target's
  // state does not come back here to be stored.
  connect(m_checkBackPic, &QCheckBox::clicked, this, [this] { CheckBackPic_Click(); });
  connect(m_command27, &QPushButton::clicked, this, [this] { Command27_Click(); });
  connect(m_command28, &QPushButton::clicked, this, [this] { Command28_Click(); });
}

// ---- Loading ----

void Form参数::Form_Load() {
  // Every load step is wrapped by itself, so that one that fails does not keep the later ones from
  // running.
  ignoringFailure([this] {
    const toolkit::MainWindow* main = toolkit::mainForm();
    // With no main window, or one without an icon, the dialog keeps the icon it has.
    if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  });
  ignoringFailure([this] { ModPublic::setFormWallPaper(*this, 0); });
  ignoringFailure([this] { ModPublic::setStatusBarLook(*m_statusBar1); });
  ignoringFailure([this] { m_bookTypes->fill(); });
  for (int row = 0; row < static_cast<int>(m_fontSamples.size()); ++row) {
    ignoringFailure([this, row] { showFontSample(row); });
  }
  ignoringFailure([this] {
    for (int i = 0; i < 11; ++i) {
      const Modini::zipAssign& entry = Modini::fileTypeZipAssign.at(i);
      // The entry's extension travels with the box as a property, and Command1_Click writes it
      // back beside the flag. Any flag other than 0 shows as checked and is stored again as 1.
      m_check1[i]->setProperty(Modsysapi::kTagProperty, entry.ext);
      m_check1[i]->setChecked(entry.flag != 0);
    }
  });
  ignoringFailure([this] { fillTargetList(); });
  ignoringFailure([this] { showColourSamples(); });
  for (toolkit::PictureBox* box : m_picture1) {
    ignoringFailure(
        [box] { ModPublic::setControlWallPaper(*box, 0, box->width(), box->height()); });
  }
}

void Form参数::showFontSample(int row) {
  ModPublic::showFontSample(*m_fontSamples[row], *kFontRows[row].rec);
}

void Form参数::fillTargetList() {
  m_backPictures->fillTargets();
  // With no targets there is nothing to select, and the page is left as it was built.
  if (m_combo2->count() == 0) return;
  m_combo2->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, so the handler is called by hand to show the first
  // target.
  Combo2_Click();
}

void Form参数::showColourSamples() {
  for (int row = 0; row < static_cast<int>(m_colourSamples.size()); ++row) {
    setColourSample(row, *kColourRows[row].setting);
  }
}

void Form参数::storeColourSamples() {
  for (int row = 0; row < static_cast<int>(m_colourSamples.size()); ++row) {
    *kColourRows[row].setting = m_sampleColours[row];
  }
}

void Form参数::setColourSample(int row, std::int32_t color) {
  // Keeps the setting's own value, not the colour painted on the label, so a system colour the
  // user leaves alone is stored again unchanged.
  m_sampleColours[row] = color;
  ModPublic::setLabelBackColor(*m_colourSamples[row], color);
}

// ---- Fonts and colours ----

void Form参数::fontButtonClick(int row) {
  // The dialog works on the shared record itself. The sample is drawn from that record in a step
  // of its own, so it shows what the settings now hold.
  ignoringFailure([this, row] { Modtree3::selectFont(m_commonDialog1, *kFontRows[row].rec); });
  ignoringFailure([this, row] { showFontSample(row); });
}

void Form参数::colourButtonClick(int row) {
  ignoringFailure([this, row] {
    // The dialog opens on the colour the sample shows: a system colour (the
    // settings' defaults) as the colour it stands for.
    std::int32_t color =
        platform::ui::colorRefFromColor(platform::ui::colorFromOle(m_sampleColours[row]));
    // `color` is a local copy that the call may change; the sample takes it only when the call
    // returns true, and the setting itself waits for "&OK".
    if (clsFilePath().setColor(m_commonDialog1, QStringLiteral("Please Select Back Color"),
                               color)) {
      setColourSample(row, color);
    }
  });
}

bool Form参数::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast, as only a mouse event may be read as QMouseEvent. A left
  // release on the label acts like its "List" button.
  if (watched == m_fontSamples[kBookListRow] && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    fontButtonClick(kBookListRow);
  }
  // The event is passed on even after the click was handled, so the label still gets it.
  return QDialog::eventFilter(watched, event);
}

// ---- Book types ----

void Form参数::Combo1_Click() {
  m_bookTypes->showChosen();
}

void Form参数::Text11_Change() {
  m_bookTypes->storeShown();
}

// ---- Back pictures ----

int Form参数::wallpaperPage() const {
  return m_backPictures->page();
}

void Form参数::Combo2_Click() {
  // Comes before showChosenTarget, so whatever state that call gives the button stands.
  m_command28->setEnabled(true);
  m_backPictures->showChosenTarget();
}

void Form参数::CheckBackPic_Click() {
  m_backPictures->storeUse();
}

void Form参数::Command27_Click() {
  m_backPictures->previousPage();
}

void Form参数::Command28_Click() {
  m_backPictures->nextPage();
}

// The id typed is free text that stores nothing; a thumbnail clicked stores
// its id as the chosen target's.
void Form参数::Pics_Click(int index) {
  ignoringFailure([&] {
    const QString id = m_backPictures->pickThumb(index);
    const int entry = m_backPictures->chosenTarget();
    // Entry 0, or a negative one, stores nothing, nor does a thumbnail without an id.
    if (!id.isEmpty() && entry > 0) {
      ModPublic::backPicTargets.at(entry).pictureID = platform::vb::CLng(platform::vb::Val(id));
    }
  });
}

void Form参数::showStatus(const QString& message) {
  m_statusBar1->showMessage(message);
  // Paints the message at once instead of waiting for the event loop, which may be held up by the
  // work that reported it.
  m_statusBar1->repaint();
}

// ---- OK and Cancel ----

void Form参数::Command1_Click() {
  try {
    // Takes over the extensions as they stand in the text field before the rest is stored.
    m_bookTypes->storeShown();
    for (int i = 0; i < 11; ++i) {
      Modini::zipAssign& entry = Modini::fileTypeZipAssign.at(i);
      entry.ext = m_check1[i]->property(Modsysapi::kTagProperty).toString();
      entry.flag = m_check1[i]->isChecked() ? 1 : 0;
    }
    storeColourSamples();
    // The settings are stored by now, so they hold even when there is no main window to apply them
    // to.
    if (toolkit::MainWindow* main = toolkit::mainForm()) {
      main->setAllFont();
      main->setAllBackColor();
    }
    // Reached only when nothing above threw. After a failure the values already stored stay
    // stored, and the user can press "&OK" again.
    accept();
  } catch (const std::exception&) {
    // the dialog stays open with what it shows
  }
}

void Form参数::Command2_Click() {
  // Nothing is rolled back: unsaved flags and colours live only in the dialog and go with it,
  // while fonts already chosen stay in the settings.
  reject();
}

}  // namespace manager
