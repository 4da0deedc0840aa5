/*
 * Edits the viewer's settings, which live in global variables, in a modal dialog of four tab
 * pages, with controls built in code and found again by object name. Tables describe the font and
 * colour pages; a row's index links its button, its sample label and its setting. Loading copies
 * the settings into the controls, one guarded step at a time, so that one failure leaves the rest
 * filled. Changes then take two paths: fonts, node colours and picture ids go to their settings at
 * once, while the other colours and the options page wait in the controls. OK writes those back
 * and has the main window, if there is one, redraw itself from the settings.
 */
#include "browser/form_broser_param.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <functional>

#include "browser/modinib.h"
#include "browser/modtree2.h"
#include "foundation/c_inifile.h"
#include "foundation/ignoring_failure.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/colorref.h"
#include "study/mod_rest_time.h"
#include "toolkit/back_picture_page.h"
#include "toolkit/book_type_list.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modsysapi.h"
#include "toolkit/picture_box.h"
#include "viewers/text_back_picture.h"

namespace browser {

namespace vb = platform::vb;
using foundation::ignoringFailure;

namespace {

// The page areas, in pixels.
constexpr int kPageWidth = 660;
constexpr int kPageHeight = 360;
// The band of the "Back &Picture" tab above its page area.
constexpr int kPictureBand = 34;

// The tabs, in their order.
enum Page : int { kFontPage, kColourPage, kOptionsPage, kPicturePage };

// The settings file section that colourButtonClick writes a node colour to.
const QString kSystemOptions = QStringLiteral("systemOptions");

// The thumbnail grid, in pixels: 13 columns and 6 rows fill the page area.
const toolkit::BackPictureGrid kThumbGrid{.cell = QSize(49, 48),
                                          .perPage = 78,
                                          .cells = toolkit::BackPictureGrid::Cells::Rounded,
                                          .look = toolkit::BackPictureGrid::Look::Boxed,
                                          .useCaption = QStringLiteral("Use %1 Back Picture")};

// One button of the font page with its sample label. `rec` points at the live font record, which
// the font dialog gets directly; no copy is held back for OK or Cancel.
struct FontRow {
  const char* button;
  const char* caption;
  Modini::fontRec* rec;
  const char* sample;
};

// The order counts: the index gives the place on the page (the first four in the left column) and
// the entry in m_fontSamples, and the two row constants below point into it.
const FontRow kFontRows[] = {
    {"Command1", "LibTreeView", &Modini::libraryFont, "Label1"},
    {"Command2", "textBrowser", &Modini::textFont, "Label2"},
    {"Command3", "Full TextBrowser", &Modini::bookTextFont, "Label3"},
    {"Command11", "BoolListView", &Modini::fileFont, "Label11"},
    {"Command21", "search ListView", &Modini::searchFont, "Label23"},
    {"Command17", "bookmark ListView", &Modinib::bookmarkFont, "Label29"},
    {"Command25", "statusBar ", &Modini::statusbarFont, "Label35"},
};
// The two buttons that report a font dialog that gave no font.
constexpr int kLibraryFontRow = 0;
constexpr int kFullTextFontRow = 2;

// A colour of the page; a node colour (with its settings key) changes the
// setting at once, the others only their sample until "&OK".
struct ColourRow {
  const char* button;
  const char* caption;
  // The live setting. The sample's colour is held apart from it, in m_sampleColours, until it is
  // stored.
  std::int32_t* setting;
  // The colour dialog's title. For a node colour the caption is appended, which is why those
  // titles end in a space: "Please Select " and "Book Title" give "Please Select Book Title".
  const char* title;
  const char* sample;
  // Null for a colour that waits for OK; otherwise the key the colour is written under as soon as
  // it is chosen.
  const char* nodeKey;
};

// Fourteen rows, seven to a column. The index is shared with m_colourSamples and m_sampleColours,
// which buildColourPage fills in this order.
const ColourRow kColourRows[] = {
    {"Command4", "Lib treeView", &Modini::libraryBackColor, "Please Select Back Color", "Label4",
     nullptr},
    {"Command7", "Prim Book Class", &Modini::clzlxCOLOR, "Please Select ", "Label7", "clzlxCOLOR"},
    {"Command8", "Sub Book Class", &Modini::cllxCOLOR, "Please Select ", "Label8", "cllxCOLOR"},
    {"Command9", "Book Title", &Modini::clnrCOLOR, "Please Select ", "Label9", "clnrCOLOR"},
    {"Command10", "Book Readed", &Modini::readedCOLOR, "Set ", "Label10", "readedCOLOR"},
    {"Command5", "text Browser", &Modini::textBackColor, "Please Select Back Color", "Label5",
     nullptr},
    {"Command6", "Full Text Browser", &Modini::bookTextBackColor, "Please Select Back Color",
     "Label6", nullptr},
    {"Command12", "Book ListView", &Modini::fileBackColor, "Please Select Color", "Label12",
     nullptr},
    {"Command18", "Search ListView", &Modini::searchBackColor, "Please Back Color", "Label22",
     nullptr},
    {"Command22", "Bookmark ListView", &Modinib::bookmarkBackColor, "Please Back Color", "Label30",
     nullptr},
    {"Command23", "Picture Brower", &Modini::pictureBackColor, "Please Back Color", "Label31",
     nullptr},
    {"Command24", "Menu", &Modini::menuBackColor, "Please Back Color", "Label33", nullptr},
    {"Command26", "Status bar", &Modini::statusbarBackColor, "Please Back Color", "Label36",
     nullptr},
    {"Command27", "tool Bar", &Modini::toolbarBackColor, "Please Back Color", "Label26", nullptr},
};

// The option groups: Option1 the explanation mode, Option2 the icon type,
// Option3 the icon size, Option4 whether background pictures keep their
// proportions.
const char* const kExplainCaptions[] = {"No", "Simple", "Detail"};
// The setting counts these from 1, the buttons from 0: "By OS" is button 2 and is stored as 3.
const char* const kIconTypeCaptions[] = {"Internal", "Internal + Icon File", "By OS"};
const char* const kIconSizeCaptions[] = {"16", "32", "48"};
const char* const kStretchCaptions[] = {"No", "Yes"};
// Indexed by the id of the checked Option3 button, so it must keep the order of kIconSizeCaptions.
// fillOptionsPage maps sizes back to buttons with its own comparisons, so a new size has to be
// added there too.
constexpr std::int32_t kIconSizes[] = {16, 32, 48};

QString latin(const char* text) {
  return QString::fromLatin1(text);
}

// Makes a control at a fixed place; no layouts are used. The parent owns it and deletes it. A null
// `name` leaves the object name empty, which suits controls nobody looks up; buttons need one,
// because connectControls finds them by it.
template <typename Control>
Control* add(QWidget& parent, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(&parent);
  if (name) control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(left, top, width, height);
  return control;
}

QLabel* addLabel(QWidget& parent, const char* text, int left, int top, int width) {
  QLabel* label = add<QLabel>(parent, nullptr, left, top, width, 24);
  label->setText(latin(text));
  return label;
}

QPushButton* addButton(QWidget& parent, const char* name, const char* caption, int left, int top,
                       int width) {
  QPushButton* button = add<QPushButton>(parent, name, left, top, width, 28);
  button->setText(latin(caption));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
  // would then click one of them.
  button->setAutoDefault(false);
  return button;
}

// A number typed into the dialog: its leading number, 0 when none.
std::int32_t wholeNumber(const QString& text) {
  // Text such as "12 sec" gives 12. A number beyond 32 bits makes the conversion throw, so callers
  // run this inside ignoringFailure and keep the old value.
  return vb::CLng(vb::Val(text));
}

// Compares exactly, in lower case; a typed source has to pass through backPicSource first.
bool isRandomSource(const QString& source) {
  return source == u"rand" || source == u"any";
}

// The source of the text pane's background as stored: trimmed, in its own
// case (file names are case-sensitive here), the words "rand" and "any" in
// lower case however typed.
QString backPicSource(const QString& typed) {
  // For example " Rand " is stored as "rand", while " Pics/Sky.jpg " only loses its outer blanks.
  const QString source = typed.trimmed();
  const QString lower = source.toLower();
  return isRandomSource(lower) ? lower : source;
}

// The main window's text box rt1, read by name; null without one.
QWidget* mainTextBox() {
  // The main window is reached through its MainWindow type, so the cast is needed to search its
  // children. Without a main window the cast of null gives null again.
  auto* window = dynamic_cast<QWidget*>(toolkit::mainForm());
  return window ? window->findChild<QWidget*>(QStringLiteral("rt1")) : nullptr;
}

toolkit::PictureBox* mainPicture3() {
  toolkit::MainWindow* main = toolkit::mainForm();
  return main ? main->Picture3() : nullptr;
}

}  // namespace

// The order of the steps matters. connectControls looks up buttons that build has made, and
// Form_Load runs with the handlers connected, so text it puts into a watched field reaches that
// field's handler. Centring comes last, when build has fixed the size.
FormBroserParam::FormBroserParam(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormBroserParam"));
  setModal(true);
  toolkit::form::makeFixedDialog(*this);
  setFont(toolkit::form::font(QStringLiteral("Tahoma"), 10.5));
  build();
  connectControls();
  Form_Load();
  toolkit::form::centreOnScreen(*this);
}

FormBroserParam::~FormBroserParam() = default;

// ---- Controls ----

void FormBroserParam::build() {
  setWindowTitle(QStringLiteral("Options"));
  m_sstab1 = add<QTabWidget>(*this, "sstab1", 8, 8, kPageWidth, kPageHeight);
  const char* const tabs[] = {"&Font", "&BackColor", "&Options", "Back &Picture"};
  for (int i = 0; i < 4; ++i) {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("sstab1Page%1").arg(i));
    // The tab page has no layout to report a size, so this minimum is what makes minimumSizeHint
    // below large enough for the whole page area.
    tab->setMinimumSize(kPageWidth, kPageHeight);
    m_sstab1->addTab(tab, latin(tabs[i]));
    // The picture tab keeps its top 34 pixels for the target list and the arrows; its page area is
    // the remaining 326 of 360.
    const int top = i == kPicturePage ? kPictureBand : 0;
    m_pict[i] = add<toolkit::PictureBox>(*tab, nullptr, 0, top, kPageWidth, kPageHeight - top);
    m_pict[i]->setObjectName(QStringLiteral("Pict(%1)").arg(i));
    m_pict[i]->setFrameShape(QFrame::NoFrame);
  }
  buildFontPage(*m_pict[kFontPage]);
  buildColourPage(*m_pict[kColourPage]);
  buildOptionsPage(*m_pict[kOptionsPage]);
  buildPicturePage(*m_sstab1->widget(kPicturePage), *m_pict[kPicturePage]);

  // The tab control just holds its pages, so the page areas cover them.
  m_sstab1->resize(m_sstab1->minimumSizeHint());
  // Eight pixels of margin on either side of the tab control. The buttons are placed from the
  // right edge: OK ends at width - 124, Cancel starts at width - 116 and ends 8 pixels before the
  // edge.
  const int width = m_sstab1->width() + 16;
  const int buttonsTop = m_sstab1->geometry().bottom() + 8;
  addButton(*this, "Command20", "&OK", width - 232, buttonsTop, 108);
  addButton(*this, "Command19", "&Cancel", width - 116, buttonsTop, 108);
  m_statusBar1 = new QStatusBar(this);
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  m_statusBar1->setGeometry(0, buttonsTop + 36, width, 24);
  // QRect's bottom() is the last row inside the rectangle, so the height is one more.
  setFixedSize(width, m_statusBar1->geometry().bottom() + 1);
}

void FormBroserParam::buildFontPage(QWidget& page) {
  int row = 0;
  for (const FontRow& font : kFontRows) {
    const int left = row < 4 ? 16 : 340;
    // Column by column, four rows each: row 5 lands at left 340, top 16 + 1 * 84 = 100.
    const int top = 16 + (row % 4) * 84;
    addButton(page, font.button, font.caption, left, top, 150);
    QLabel* sample = add<QLabel>(page, font.sample, left + 160, top - 16, 150, 70);
    sample->setText(QStringLiteral("Quillmoor"));
    sample->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Pushed in table order, so that the position in the list is the row number used by
    // showFontSample.
    m_fontSamples.push_back(sample);
    ++row;
  }
}

void FormBroserParam::buildColourPage(QWidget& page) {
  int row = 0;
  for (const ColourRow& colour : kColourRows) {
    const int left = row < 7 ? 16 : 340;
    // Seven rows to a column: row 9 lands at left 340, top 14 + 2 * 48 = 110.
    const int top = 14 + (row % 7) * 48;
    addButton(page, colour.button, colour.caption, left, top, 160);
    QLabel* sample = add<QLabel>(page, colour.sample, left + 170, top, 130, 28);
    sample->setText(QStringLiteral("color style"));
    sample->setAlignment(Qt::AlignCenter);
    m_colourSamples.push_back(sample);
    // A placeholder that keeps this list as long as the labels; showColorSamples puts the
    // setting's colour in while the dialog loads.
    m_sampleColours.push_back(0);
    ++row;
  }
}

void FormBroserParam::buildOptionsPage(QWidget& page) {
  // Builds one row of radio buttons, named like "Option3(1)". Groups are numbered from 1 and kept
  // at number - 1; `lefts` and `widths` need at least `count` entries.
  const auto group = [&](int number, const char* const* captions, int count, int top,
                         const int* lefts, const int* widths) {
    // The radio buttons share one parent, where Qt would let just one of them be checked. A button
    // group for each row makes the rows independent of each other.
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("Option%1(%2)").arg(number).arg(i);
      auto* option = add<QRadioButton>(page, nullptr, lefts[i], top, widths[i], 24);
      option->setObjectName(name);
      option->setText(latin(captions[i]));
      // The id is the index in the captions, so checkedId can be used as an index directly; it is
      // -1 while nothing is checked.
      buttons->addButton(option, i);
    }
    m_optionGroups[number - 1] = buttons;
  };
  const int threeLefts[] = {210, 300, 400};
  const int threeWidths[] = {85, 95, 95};
  addLabel(page, "Word Explain:", 12, 10, 190);
  group(1, kExplainCaptions, 3, 10, threeLefts, threeWidths);

  addLabel(page, "Word Library:", 12, 42, 190);
  m_text3 = add<QLineEdit>(page, "Text3", 210, 40, 340, 26);
  addButton(page, "Command14", "Path", 560, 39, 86);

  addLabel(page, "Icon Type:", 12, 74, 190);
  const int typeLefts[] = {210, 300, 480};
  const int typeWidths[] = {85, 175, 95};
  group(2, kIconTypeCaptions, 3, 74, typeLefts, typeWidths);

  addLabel(page, "Icon Size:", 12, 106, 190);
  group(3, kIconSizeCaptions, 3, 106, threeLefts, threeWidths);

  addLabel(page, "Back Pic of Text Browser:", 12, 138, 190);
  m_text4 = add<QLineEdit>(page, "Text4", 210, 136, 250, 26);
  addButton(page, "Command15", "File", 468, 135, 86);
  addButton(page, "Command16", "Path", 560, 135, 86);

  addLabel(page, "Back Pic Strech:", 12, 170, 190);
  group(4, kStretchCaptions, 2, 170, threeLefts, threeWidths);

  addLabel(page, "Back Pic Loop Show Time(Second):", 12, 202, 270);
  m_text5 = add<QLineEdit>(page, "Text5", 290, 200, 90, 26);

  addLabel(page, "Book Type of Brower:", 12, 236, 190);
  m_combo1 = add<QComboBox>(page, "Combo1", 210, 234, 200, 28);
  m_text11 = add<QLineEdit>(page, "Text11", 418, 235, 228, 26);
  // Works on the two controls above, so they have to be made first.
  m_bookTypes = std::make_unique<toolkit::BookTypeList>(*m_combo1, *m_text11);

  auto* frame = add<QGroupBox>(page, "Frame1", 12, 272, 520, 76);
  frame->setTitle(QStringLiteral("Reading Time Control"));
  addLabel(*frame, "One Class Time (Minute):", 10, 32, 180);
  m_text1 = add<QLineEdit>(*frame, "Text1", 190, 30, 70, 26);
  addLabel(*frame, "Rest Time(Second):", 280, 32, 150);
  m_text2 = add<QLineEdit>(*frame, "Text2", 432, 30, 70, 26);
  addButton(page, "Command13", "&save", 546, 318, 100);
}

// The target list and arrows go on the tab itself, in the band above the page area; the check box,
// the id field and the thumbnails go into `page`. Coordinates are relative to whichever of the two
// holds the control.
void FormBroserParam::buildPicturePage(QWidget& tab, QWidget& page) {
  QLabel* select = addLabel(tab, "Select:", 8, 5, 60);
  select->setObjectName(QStringLiteral("Label25"));
  m_combo2 = add<QComboBox>(tab, "Combo2", 72, 3, 200, 28);
  m_command28 = add<QPushButton>(tab, "Command28", 282, 3, 36, 28);
  m_command28->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  m_command29 = add<QPushButton>(tab, "Command29", 322, 3, 36, 28);
  m_command29->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  for (QPushButton* button : {m_command28, m_command29}) button->setAutoDefault(false);

  m_checkBackPic = add<QCheckBox>(page, "CheckBackPic", 8, 4, 340, 22);
  m_checkBackPic->setText(QStringLiteral("Use Back Picture for Text Box"));
  QLabel* id = addLabel(page, "Picture ID:", 360, 3, 90);
  id->setObjectName(QStringLiteral("Label24"));
  m_textBackPic = add<QLineEdit>(page, "TextBackPic", 455, 3, 80, 22);
  m_textBackPic->setFont(toolkit::form::font(QStringLiteral("新宋体"), 9));
  // Set before connectControls runs, so this 0 does not reach TextBackPic_Change and no stored
  // picture id is overwritten.
  m_textBackPic->setText(QStringLiteral("0"));
  // The page object gets the controls plus two ways back into the dialog: a clicked thumbnail and
  // a failure text. The status bar that shows the failure is made later in build, so the second
  // callback must not run before build has finished.
  m_backPictures = std::make_unique<toolkit::BackPicturePage>(
      toolkit::BackPictureControls{*m_combo2, *m_command28, *m_command29, *m_checkBackPic,
                                   *m_textBackPic, *m_pict[kPicturePage]},
      kThumbGrid, [this](int clicked) { Pics_Click(clicked); },
      [this](const QString& failure) { showStatus(failure); });
}

void FormBroserParam::connectControls() {
  const auto onClick = [this](const char* name, std::function<void()> run) {
    // Searches the whole dialog, nested pages included. The name has to match the one given when
    // the button was built; with no match Qt makes no connection and the button does nothing.
    auto* button = findChild<QPushButton*>(latin(name));
    connect(button, &QPushButton::clicked, this, std::move(run));
  };
  onClick("Command20", [this] { Command20_Click(); });
  onClick("Command19", [this] { Command19_Click(); });
  onClick("Command13", [this] { Command13_Click(); });
  onClick("Command14", [this] { Command14_Click(); });
  onClick("Command15", [this] { Command15_Click(); });
  onClick("Command16", [this] { Command16_Click(); });
  onClick("Command28", [this] { Command28_Click(); });
  onClick("Command29", [this] { Command29_Click(); });
  for (int row = 0; row < static_cast<int>(std::size(kFontRows)); ++row) {
    // `row` is captured by value, since the click comes long after the loop has ended.
    onClick(kFontRows[row].button, [this, row] { fontButtonClick(row); });
  }
  for (int row = 0; row < static_cast<int>(std::size(kColourRows)); ++row) {
    onClick(kColourRows[row].button, [this, row] { colourButtonClick(row); });
  }
  // `activated` comes only from the user's choice, not from setCurrentIndex, so code that changes
  // the selection has to call the handler itself.
  connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  connect(m_text11, &QLineEdit::textChanged, this, [this] { Text11_Change(); });
  connect(m_combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
  connect(m_checkBackPic, &QCheckBox::clicked, this, [this] { CheckBackPic_Click(); });
  // `textChanged` also comes when code sets the text, and this is relied on: the id of a clicked
  // thumbnail is stored through this connection.
  connect(m_textBackPic, &QLineEdit::textChanged, this, [this] { TextBackPic_Change(); });
}

// ---- Loading ----

void FormBroserParam::Form_Load() {
  ignoringFailure([this] {
    const toolkit::MainWindow* main = toolkit::mainForm();
    // Without a main window, or when it has no icon, the dialog keeps the default one.
    if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  });
  // The wallpapers are drawn off the window thread and come as they are
  // ready: the dialog shows at once.
  ignoringFailure([this] { ModPublic::setFormWallPaperLater(*this, 0); });
  ignoringFailure([this] { m_bookTypes->fill(); });
  ignoringFailure([this] { ModPublic::setStatusBarLook(*m_statusBar1); });
  for (int row = 0; row < static_cast<int>(m_fontSamples.size()); ++row) {
    ignoringFailure([this, row] { showFontSample(row); });
  }
  ignoringFailure([this] {
    fillTargetCombo();
    // Without targets there is nothing to select, and the picture page stays as built.
    if (m_combo2->count() == 0) return;
    m_combo2->setCurrentIndex(0);
    // Selecting by code does not emit `activated`, so the first target is shown by a direct call.
    Combo2_Click();
  });
  ignoringFailure([this] { showColorSamples(); });
  ignoringFailure([this] { fillOptionsPage(); });
  for (toolkit::PictureBox* box : m_pict) {
    ignoringFailure([box] { ModPublic::setFormWallPaperLater(*box, 0); });
  }
  m_sstab1->setCurrentIndex(kPicturePage);
  // The options page is read again from the settings each time its tab comes to the front. What
  // was typed there and not yet applied is replaced when the user leaves the tab and returns.
  connect(m_sstab1, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == kOptionsPage) ignoringFailure([this] { fillOptionsPage(); });
  });
}

void FormBroserParam::showStatus(const QString& text) {
  m_statusBar1->showMessage(text);
  // Paints at once instead of waiting for the event loop, so the message is visible even if the
  // caller goes on working.
  m_statusBar1->repaint();
}

void FormBroserParam::showFontSample(int row) {
  ModPublic::showFontSample(*m_fontSamples[row], *kFontRows[row].rec);
}

void FormBroserParam::showColorSamples() {
  for (int row = 0; row < static_cast<int>(m_colourSamples.size()); ++row) {
    // Guarded row by row, so a sample that cannot be coloured does not keep later rows from
    // getting theirs.
    ignoringFailure([this, row] { setColourSample(row, *kColourRows[row].setting); });
  }
}

// Needs showColorSamples to have run, since the colours come from m_sampleColours. For node
// colours it writes back the value that colourButtonClick has already stored.
void FormBroserParam::storeColorSamples() {
  for (int row = 0; row < static_cast<int>(m_colourSamples.size()); ++row) {
    *kColourRows[row].setting = m_sampleColours[row];
  }
}

void FormBroserParam::setColourSample(int row, std::int32_t color) {
  // Recorded before the label is touched: if colouring the label fails, OK still stores the right
  // colour.
  m_sampleColours[row] = color;
  ModPublic::setLabelBackColor(*m_colourSamples[row], color);
}

// ---- Fonts and colours ----

void FormBroserParam::fontButtonClick(int row) {
  try {
    // False means that no font was chosen. Just the library and full text rows report this; the
    // others redraw their sample from the record.
    const bool chosen = Modtree2::selectFont(m_commonDialog1, *kFontRows[row].rec);
    if (!chosen && row == kLibraryFontRow) {
      showStatus(QStringLiteral("Font set failure."));
    } else if (!chosen && row == kFullTextFontRow) {
      showStatus(QStringLiteral("Font set error: "));
    } else {
      showFontSample(row);
    }
  } catch (const std::exception&) {
    // Takes no argument and describes the exception being handled, so it has to be called inside
    // the catch block.
    showStatus(QStringLiteral("Font set error: ") + platform::currentFailureDescription());
  }
}

// The dialog opens on the colour shown: a system colour (a control's own,
// the settings' default) as the colour it stands for.
void FormBroserParam::colourButtonClick(int row) {
  ignoringFailure([this, row] {
    const ColourRow& colour = kColourRows[row];
    // A colour that waits for OK starts from its sample, so a second click continues from the
    // first choice rather than from the stored setting.
    const std::int32_t start = colour.nodeKey ? *colour.setting : m_sampleColours[row];
    std::int32_t color = platform::ui::colorRefFromColor(platform::ui::colorFromOle(start));
    const QString title =
        colour.nodeKey ? latin(colour.title) + latin(colour.caption) : latin(colour.title);
    // No colour chosen: sample, setting and file stay as they are.
    if (!clsFilePath().setColor(m_commonDialog1, title, color)) return;
    setColourSample(row, color);
    // The other colours stop here, with their choice held in m_sampleColours.
    if (!colour.nodeKey) return;
    *colour.setting = color;
    // Without an open settings file the node colour changes in memory only. Section and key are
    // selected before the value, which is written as a decimal number.
    if (cini) {
      cini->setSection(kSystemOptions);
      cini->setKey(latin(colour.nodeKey));
      cini->setValue(QString::number(color));
    }
  });
}

// ---- The "&Options" page ----

void FormBroserParam::fillOptionsPage() {
  // Checks a button by group number, counted from 1. An index with no button, such as the -1 that
  // an icon type of 0 gives, leaves the group unchanged.
  const auto choose = [this](int group, int index) {
    if (QAbstractButton* option = m_optionGroups[group - 1]->button(index)) {
      option->setChecked(true);
    }
  };
  ignoringFailure([&] { choose(1, ModPublic::explainMode); });
  ignoringFailure([this] { m_text3->setText(ModPublic::explainPath); });
  ignoringFailure([&] { choose(2, Modinib::currIconType - 1); });
  ignoringFailure([&] {
    const std::int32_t size = Modinib::currIconSize;
    // A size other than 32 or 48 shows as 16, and applying the page then stores 16.
    choose(3, size == 32 ? 1 : size == 48 ? 2 : 0);
  });
  ignoringFailure([this] { m_text4->setText(ModPublic::textWinBackPicFile); });
  ignoringFailure([&] { choose(4, ModPublic::textWinBackPicStretch ? 0 : 1); });
  ignoringFailure([this] { m_text5->setText(QString::number(ModPublic::textWinBackPicShowTime)); });
  ignoringFailure([this] {
    // The setting is in seconds and the field in minutes: 2700 shows as 45, and applyOptionsPage
    // multiplies by 60 again. The shortest precision writes no more digits than are needed to read
    // the same number back.
    m_text1->setText(
        QString::number(ModRestTime::segTimeLen / 60, 'g', QLocale::FloatingPointShortest));
    m_text2->setText(
        QString::number(ModRestTime::restTimeLen, 'g', QLocale::FloatingPointShortest));
  });
}

// Each setting on its own: a number too large for its setting fails its
// step, and the setting keeps its value.
void FormBroserParam::applyOptionsPage() {
  // Gives -1 for a group with nothing checked; the steps that test for 0 or more then keep the old
  // setting.
  const auto chosen = [this](int group) { return m_optionGroups[group - 1]->checkedId(); };
  ignoringFailure([&] {
    if (const int mode = chosen(1); mode >= 0) ModPublic::explainMode = static_cast<qint16>(mode);
  });
  ignoringFailure([this] { ModPublic::explainPath = m_text3->text().trimmed(); });
  ignoringFailure([&] {
    if (const int type = chosen(2); type >= 0) Modinib::currIconType = type + 1;
  });
  ignoringFailure([&] {
    if (const int size = chosen(3); size >= 0) Modinib::currIconSize = kIconSizes[size];
  });
  ignoringFailure([this] { m_bookTypes->storeShown(); });
  ignoringFailure([this] {
    // The study-time limit takes them in memory, from its next segment and
    // rest on; the settings save stores them.
    ModRestTime::segTimeLen = vb::Val(m_text1->text()) * 60;
    ModRestTime::restTimeLen = vb::Val(m_text2->text());
  });
  const QString source = backPicSource(m_text4->text());
  ignoringFailure(
      [this] { ModPublic::textWinBackPicStretch = m_optionGroups[3]->checkedId() == 0; });
  // Starts from the stored value, so a number that is too large changes nothing. Text without a
  // number is different: it counts as 0 and turns the picture off.
  std::int32_t interval = ModPublic::textWinBackPicShowTime;
  ignoringFailure([&] { interval = wholeNumber(m_text5->text()); });

  // Has to come before the new source is assigned, because it compares with the old one to decide
  // whether the open picture library is closed.
  ignoringFailure([&] {
    if (ModPublic::textWinBackPicFile != source) Modtree3::closeBackPicLib();
  });
  ignoringFailure([&] {
    // With neither value changed, the file list is not reset and the picture is not drawn again.
    if (interval == ModPublic::textWinBackPicShowTime && source == ModPublic::textWinBackPicFile) {
      return;
    }
    // Both settings are in place before the reset and the drawing below, so whatever those calls
    // read from them is already new.
    ModPublic::textWinBackPicFile = source;
    ModPublic::textWinBackPicShowTime = interval;
    Modtree2::resetBackPicFiles();
    toolkit::PictureBox* picture3 = mainPicture3();
    if (interval <= 0) {
      // An empty image takes the current picture away.
      if (picture3) picture3->setPicture(QImage());
    } else if (clsFilePath().fileExist(source) || isRandomSource(source)) {
      QWidget* rt1 = mainTextBox();
      // A working copy is handed over, so `source` is unchanged when it is assigned again below.
      QString drawn = source;
      if (rt1 && picture3) Modtree3::setTextBackPic(*rt1, *picture3, drawn, 0);
    }
  });
  // Outside the guarded step, so both settings hold the page's values however that step ended.
  ModPublic::textWinBackPicFile = source;
  ModPublic::textWinBackPicShowTime = interval;
  ignoringFailure([&] {
    // Lies outside the comparison above, so an interval of exactly 0 clears the background even
    // when it was 0 before.
    if (interval == 0 && toolkit::mainForm()) toolkit::mainForm()->clearBackPic();
  });
}

void FormBroserParam::Combo1_Click() {
  m_bookTypes->showChosen();
}

void FormBroserParam::Text11_Change() {
  // Runs with every change of the text, so this field does not wait for OK or save.
  ignoringFailure([this] { m_bookTypes->storeShown(); });
}

void FormBroserParam::Command14_Click() {
  ignoringFailure([this] {
    const QString path = Modtree2::browseForPath(
        0, QStringLiteral("Please Select Path Where Word Dictionary located"), m_text3->text());
    // An empty result means nothing was chosen, and the field keeps its text. A chosen path goes
    // into the field only; the setting follows when the page is applied.
    if (!path.isEmpty()) m_text3->setText(path);
  });
}

void FormBroserParam::Command15_Click() {
  ignoringFailure([this] {
    const QString file = clsFilePath().getAfile(
        m_commonDialog1, QStringLiteral("Please Back Picture File of Text Browser"), true,
        m_text4->text(), QStringLiteral("*.*"));
    // Replaces the field's text only; the picture itself is loaded when the page is applied.
    if (!file.isEmpty()) m_text4->setText(file);
  });
}

void FormBroserParam::Command16_Click() {
  ignoringFailure([this] {
    const QString path = Modtree2::browseForPath(
        0, QStringLiteral("Please Back Picture Path of Text Browser"), m_text4->text());
    if (!path.isEmpty()) m_text4->setText(path);
  });
}

// ---- The "Back &Picture" page ----

void FormBroserParam::fillTargetCombo() {
  m_backPictures->fillTargets();
}

int FormBroserParam::thumbPage() const {
  return m_backPictures->page();
}

void FormBroserParam::Combo2_Click() {
  m_backPictures->showChosenTarget();
}

void FormBroserParam::CheckBackPic_Click() {
  m_backPictures->storeUse();
}

// Any text is taken: what holds no number counts as 0; a number no id can
// hold leaves the id as it was.
void FormBroserParam::TextBackPic_Change() {
  ignoringFailure([this] {
    // Targets count from 1, and with none chosen the first is taken. When there are no targets at
    // all, 1 exceeds the count and the next line returns.
    const int entry = std::max(m_backPictures->chosenTarget(), 1);
    if (entry > ModPublic::backPicTargetCount) return;
    ModPublic::backPicTargets.at(entry).pictureID = wholeNumber(m_textBackPic->text());
  });
}

void FormBroserParam::Command28_Click() {
  m_backPictures->previousPage();
}

void FormBroserParam::Command29_Click() {
  m_backPictures->nextPage();
}

// The id goes to TextBackPic, which stores it.
void FormBroserParam::Pics_Click(int index) {
  m_backPictures->pickThumb(index);
}

// ---- OK, save and Cancel ----

void FormBroserParam::Command20_Click() {
  // The settings are written first, because the main window calls below take their colours, fonts
  // and wallpapers from them. Each call is guarded, so one that fails still lets the others run
  // and the dialog close.
  ignoringFailure([this] { storeColorSamples(); });
  ignoringFailure([this] { applyOptionsPage(); });
  if (toolkit::MainWindow* main = toolkit::mainForm()) {
    ignoringFailure([main] { main->setAllBackColor(); });
    ignoringFailure([main] { main->setAllFont(); });
    ignoringFailure([main] { main->setAllBackWallPaper(); });
  }
  accept();
}

void FormBroserParam::Command13_Click() {
  // Applies the options page and leaves the dialog open. Colours still waiting in the samples are
  // not stored by this button.
  ignoringFailure([this] { applyOptionsPage(); });
}

void FormBroserParam::Command19_Click() {
  // Drops the waiting colours and unapplied options, but takes nothing back: node colours, picture
  // ids, chosen fonts and options already saved stay in force.
  reject();
}

}  // namespace browser
