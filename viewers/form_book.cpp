/*
 * Runs a reader window driven by events and by one loop of its own. Showing it loads font and
 * colours, activation puts the book's text in again at the remembered caret and starts the
 * background timer, and done() stops the timer and clears m_loaded, so the next showing loads
 * afresh. The roll is a loop inside a click handler: it pumps messages between steps, so keys,
 * clicks and timer ticks run within it and end it through m_rollStopped, while m_rolls makes the
 * picture code hold still. Stepping to another book asks the main window for the id.
 */
#include "viewers/form_book.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/modtree3_dialogs.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/twips.h"
#include "platform/window_services/virtual_keys.h"
#include "store/library.h"
#include "toolkit/activation.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtooltip.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "viewers/mod_explain.h"
#include "viewers/text_back_picture.h"

namespace viewers {
namespace {

// Set only by instance(); a window built as a derived class does not appear here.
FormBook* g_instance = nullptr;

constexpr platform::ui::ColorRef kButtonBack = 0xFFFF00;
constexpr int kButtonGap = 2;
constexpr int kTextButtonWidth = 75;
constexpr int kPictureButtonWidth = 36;
constexpr int kButtonHeight = 27;
// The reader's entry among the background-picture targets.
constexpr int kFullTextBox = 2;
constexpr int kVkEscape = 27;

QFont tahoma(double points) {
  return toolkit::form::font(QStringLiteral("Tahoma"), points);
}

// Runs one step of a handler; a failing step is skipped and the handler goes
// on, without telling the user.
template <typename Step>
void skipFailure(Step step) {
  // Only exceptions derived from std::exception are swallowed; anything else leaves the handler.
  try {
    step();
  } catch (const std::exception&) {
    // The reader reports nothing: the next step runs.
  }
}

}  // namespace

FormBook& FormBook::instance() {
  if (!g_instance) g_instance = new FormBook;
  return *g_instance;
}

// Members are initialised in the header's order, so Picture1 exists before the text box that
// becomes its child.
FormBook::FormBook()
    : m_picture1(new toolkit::PictureBox(this)),
      m_rt1(new toolkit::RichTextBox(m_picture1)),
      m_label1(new QLabel(this)),
      m_command2(addButton(QStringLiteral("Command2"), QStringLiteral("&Font"),
                           platform::ui::kColorNotSet)),
      m_command3(addButton(QStringLiteral("Command3"), QStringLiteral("&Color"),
                           platform::ui::kColorNotSet)),
      m_command1(addButton(QStringLiteral("Command1"), QStringLiteral("&Roll"), kButtonBack)),
      m_command5(addButton(QStringLiteral("Command5"), QString(), 0x00FFFF)),
      m_command6(addButton(QStringLiteral("Command6"), QString(), 0x0000FF)),
      m_cmdOK(addButton(QStringLiteral("cmdOK"), QStringLiteral("&Quit"), kButtonBack)),
      m_timer1(new QTimer(this)),
      m_activation(new toolkit::Activation(*this)) {
  setObjectName(QStringLiteral("FormBook"));
  toolkit::form::makeBorderless(*this);
  toolkit::form::makeToolWindow(*this);
  setFont(toolkit::form::font(QStringLiteral("Tahoma"), 10.5));
  m_picture1->setObjectName(QStringLiteral("Picture1"));
  m_picture1->setFrameStyle(QFrame::NoFrame);
  m_picture1->setBackColor(0);
  m_rt1->setObjectName(QStringLiteral("rt1"));
  m_rt1->setContextMenuPolicy(Qt::NoContextMenu);
  m_label1->setObjectName(QStringLiteral("Label1"));
  toolkit::form::dressLabel(*m_label1, {.font = tahoma(11.25),
                                        .backColor = 0xC0FFC0,
                                        .foreColor = 0xFF0000,
                                        .alignment = Qt::AlignLeft | Qt::AlignVCenter});
  // The label reaches as far as Command1 and so runs beneath Command2 and Command3; at the bottom
  // of the stacking order it can not cover them.
  m_label1->lower();
  m_command5->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  m_command6->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  m_timer1->setObjectName(QStringLiteral("Timer1"));
  m_timer1->setInterval(300);
  connect(m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(m_command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(m_command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(m_command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  // Keys arrive at the text box itself but mouse events at its viewport, so both are filtered;
  // Command1 is filtered for Esc while it has the focus.
  m_rt1->installEventFilter(this);
  m_rt1->viewport()->installEventFilter(this);
  m_command1->installEventFilter(this);
  m_activated = m_activation->activated.subscribe([this] { Form_Activate(); });
}

FormBook::~FormBook() {
  // Clearing the pointer lets a later instance() build a new window instead of returning a dead
  // one.
  if (g_instance == this) g_instance = nullptr;
}

QPushButton* FormBook::addButton(const QString& name, const QString& text,
                                 platform::ui::ColorRef back) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(name);
  button->setFont(tahoma(9));
  // An empty text marks a picture button, which gets the narrow width; its icon is set by the
  // constructor.
  button->resize(text.isEmpty() ? kPictureButtonWidth : kTextButtonWidth, kButtonHeight);
  // A click does not take the focus, so after a button press the text keeps it and goes on
  // receiving Esc and the moving keys.
  button->setFocusPolicy(Qt::TabFocus);
  if (back != platform::ui::kColorNotSet) toolkit::form::setBackColor(*button, back);
  return button;
}

// ---- Loading, activation, layout, unloading ----

void FormBook::showEvent(QShowEvent* event) {
  if (!m_loaded) Form_Load();
  QDialog::showEvent(event);
}

void FormBook::Form_Load() {
  m_loaded = true;
  // The timer waits for the activation, which starts it once the text is in place.
  m_timer1->stop();
  // The reader's own font and colour start as the text pane's, so that the
  // first opening in a run is readable.
  if (Modini::bookTextFont.name.isEmpty()) {
    Modini::bookTextFont = Modini::textFont;
    Modini::bookTextBackColor = Modini::textBackColor;
  }
  skipFailure([this] {
    QFont font = m_rt1->font();
    ModPublic::setFontFromRec(font, Modini::bookTextFont);
    m_rt1->setFont(font);
  });
  m_rt1->setBackColor(Modini::bookTextBackColor);
  if (Modini::bookTextFont.color != Modini::kColorNotSet) setfc(Modini::bookTextFont.color);
  Modtooltip::createToolTip(this, true);
  // The screen's size too: without a window manager the full-screen state
  // alone leaves the window at its own small size.
  if (const QScreen* shown = screen()) setGeometry(shown->geometry());
  setWindowState(windowState() | Qt::WindowFullScreen);
}

void FormBook::Form_Activate() {
  const auto& target = ModPublic::backPicTargets[kFullTextBox];
  if (target.use != 0) {
    skipFailure([&] { ModPublic::setRTWallPaper(*m_rt1, *m_picture1, target.pictureID); });
  }
  // The text is read from the library anew, which loses the box's own caret; m_selstart is what
  // brings the reader back to the same place.
  skipFailure([this] { showOpenedText(); });
  m_timer1->start();
  drawBackPic();
  m_rt1->setFocus();
}

void FormBook::showOpenedText() {
  // Without a library or a book id the box keeps the text it has.
  if (!m_cbooklib || m_currBookID == 0) return;
  m_rt1->setText(m_cbooklib->getTextNR(m_currBookID));
  m_label1->setText(m_cbooklib->getPPathName(m_currBookID, true));
  m_rt1->setSelStart(m_selstart);
  m_rt1->setSelLength(3);
}

void FormBook::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layOut();
}

void FormBook::layOut() {
  // The text area is made wider than the window by one scroll bar's width, so at ddScale 1 the
  // vertical bar lies past the right edge: a width of 1920 and a bar of 17 give an area of 1937.
  const int m = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int row = height() - m_cmdOK->height() - 2;
  int right = width() - kButtonGap;
  // Placed from right to left, so the list runs from the last button to the first. At width 1920,
  // cmdOK (75 wide) starts at 1918 - 75 = 1843, Command6 (36 wide) at 1841 - 36 = 1805 and
  // Command5 at 1767.
  for (QPushButton* button :
       {m_cmdOK, m_command6, m_command5, m_command1, m_command3, m_command2}) {
    button->move(right - button->width(), row);
    right = button->x() - kButtonGap;
  }
  m_label1->setGeometry(2, row, m_command1->x() - 2, m_cmdOK->height());
  m_picture1->hide();
  const QRect area(0, 0, qRound((width() + m) * ModPublic::ddScale),
                   qRound(row * ModPublic::ddScale));
  m_picture1->setGeometry(area);
  // The same rectangle serves both, since it starts at 0,0 and the text box is a child that fills
  // Picture1.
  m_rt1->setGeometry(area);
  m_picture1->show();
}

void FormBook::done(int result) {
  // Runs before the dialog closes, and may itself be running inside a roll's message pump; the
  // roll loop then ends when control gets back to it.
  unloadStep();
  QDialog::done(result);
}

void FormBook::unloadStep() {
  m_rollStopped = true;
  // The instance outlives the showing, so this is what makes the next showEvent load again.
  m_loaded = false;
  m_timer1->stop();
  Modtooltip::destroyToolTips();
}

// ---- The roll ----

// The background picture rests while the roll runs: the count of running
// rolls holds the timer's changes and drawBackPic back, and the interval
// setting keeps the user's value, whatever ends the roll.
void FormBook::Command1_Click() {
  // Clicking Roll during a roll enters this method again from inside rollPause(). The count goes
  // from 1 to 2, and a stop ends both loops because they share m_rollStopped.
  ++m_rolls;
  m_rollStopped = false;
  m_rt1->holdSplitting(true);
  m_rt1->setFocus();
  ModPublic::setWinTransparent(*m_rt1, false);
  while (!m_rollStopped) {
    bool stepped = false;
    // stepped stays false when the step throws, so a failure ends the loop instead of being
    // repeated without end.
    skipFailure([&] { stepped = rollStep(); });
    if (!stepped) break;
    rollPause();
  }
  --m_rolls;
  drawBackPic();
  // Only the outermost loop undoes the hold; an inner one returns to a roll that may still need
  // it.
  if (m_rolls == 0) {
    m_rt1->holdSplitting(false);
    rollsEnded();
  }
}

// The position is not held to a 16-bit word: long texts roll to their end.
bool FormBook::rollStep() {
  QScrollBar* bar = m_rt1->verticalScrollBar();
  // The distance from the bar's maximum at which the text counts as finished. It grows with the
  // font: 10 points at 15 twips a pixel give 330, so with a maximum of 5000 the last step starts
  // at 4670.
  const int margin = static_cast<int>(
      platform::vb::roundHalfEven(m_rt1->font().pointSizeF() * platform::ui::kTwipsPerPixel * 2.2));
  int position = bar->value();
  if (position + margin > bar->maximum()) {
    pause(20);
    rollOnToNextText();
    // When no further text could be shown, the box still holds the old one, and the roll begins
    // again at its top.
    position = 0;
  }
  bar->setValue(position + 1);
  return true;
}

void FormBook::rollOnToNextText() {
  showNextNR(1);
}

// At wSleep 0 the roll does not wait, but the window's events still run once
// a step: they paint the step, and Esc and the buttons reach the roll.
void FormBook::rollPause() {
  // A negative wSleep counts as 0. The predicate ends the wait as soon as a handler run by the
  // pump sets the flag.
  platform::ui::waitPumping(std::int64_t{std::max(ModPublic::wSleep, 0)} * 3,
                            [this] { return m_rollStopped; });
}

void FormBook::pause(int n) {
  platform::ui::waitPumping(std::int64_t{n} * 10);
}

// wSleep goes round within 0 to 15: a press right of the middle lengthens the wait and slows the
// roll, one on the left shortens it. From 15 the next step up is 0, the fastest, and from 0 the
// next step down is 15.
void FormBook::changeRollSpeed(int x) {
  const double middle = m_rt1->x() + m_rt1->width() / 2.0;
  if (x > middle) {
    ModPublic::wSleep = ModPublic::wSleep + 1 >= 16 ? 0 : ModPublic::wSleep + 1;
  } else {
    ModPublic::wSleep = ModPublic::wSleep - 1 <= -1 ? 15 : ModPublic::wSleep - 1;
  }
}

// ---- Books ----

qint32 FormBook::showNextNR(qint16 n) {
  qint32 result = 0;
  skipFailure([&] {
    toolkit::MainWindow* main = toolkit::mainForm();
    const std::optional<std::int32_t> id = main ? main->goNextNR(n) : std::nullopt;
    if (!id || *id == 0 || !m_cbooklib) return;
    // A book that is not text-like leaves the present text on show, and the result stays 0.
    if (!m_files.isTxtLiked(m_cbooklib->gsByid(*id))) return;
    m_rt1->setText(m_cbooklib->getTextNR(*id));
    // Set last, so a failure while reading the text also answers 0.
    result = *id;
  });
  return result;
}

// Finishes a step to another book: showNextNR() has already put the text in, so only the id, title
// and caret follow. An id of 0 means that nothing was shown, and everything stays as it was.
void FormBook::showBook(qint32 id) {
  if (id == 0) return;
  m_currBookID = id;
  skipFailure([&] { m_label1->setText(m_cbooklib->getPPathName(id, true)); });
  m_rt1->setSelStart(0);
  m_rt1->setFocus();
}

void FormBook::Command5_Click() {
  showBook(showNextNR(0));
}

void FormBook::Command6_Click() {
  showBook(showNextNR(1));
}

void FormBook::cmdOK_Click() {
  if (toolkit::MainWindow* main = toolkit::mainForm()) {
    if (toolkit::TextSelection* text = main->rt1()) {
      // The main window's text takes over the reading place before the reader closes.
      text->setSelStart(m_rt1->SelStart());
      text->setSelLength(4);
    }
  }
  reject();
}

// ---- Font, colour and the text ----

void FormBook::Command2_Click() {
  // The dialog works on the stored record itself, so the choice is kept for later showings.
  if (!selectFont(Modini::bookTextFont)) return;
  QFont font = m_rt1->font();
  ModPublic::setFontFromRec(font, Modini::bookTextFont);
  m_rt1->setFont(font);
  m_rt1->setSelColor(Modini::bookTextFont.color);
  setfc(Modini::bookTextFont.color);
}

void FormBook::Command3_Click() {
  // A copy goes to the dialog; cancelling leaves both the box and the stored colour alone.
  std::int32_t color = m_rt1->BackColor();
  if (!m_files.setColor(m_commonDialog1, backColorTitle(), color)) return;
  m_rt1->setBackColor(color);
  Modini::bookTextBackColor = color;
}

bool FormBook::selectFont(Modini::fontRec& rec) {
  return Modtree3::selectFont(m_commonDialog1, rec);
}

QString FormBook::backColorTitle() const {
  return QStringLiteral("Please Select Back Color");
}

void FormBook::setfc(platform::ui::ColorRef clr) {
  // Selecting the whole text moves the selection start, so the caret is noted here and put back at
  // the end.
  const int caret = m_rt1->SelStart();
  m_rt1->setSelStart(0);
  if (m_rt1->Text().isEmpty()) m_rt1->setText(QStringLiteral("aaa"));
  m_rt1->selectAll();
  m_rt1->setSelColor(clr);
  m_rt1->setSelStart(caret);
}

qint32 FormBook::GetLineCount() const {
  return m_rt1->lineCount();
}

void FormBook::ScrollUp() {
  m_rt1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void FormBook::ScrollDown() {
  m_rt1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

// ---- Background pictures ----

void FormBook::drawBackPic() {
  const QString source = ModPublic::textWinBackPicFile;
  const QString lower = source.toLower();
  if (ModPublic::textWinBackPicShowTime <= 0 || rolling()) return;
  // Besides an existing file, the words "rand" and "any" are accepted in either case, so "Rand"
  // passes.
  if (!m_files.fileExist(source) && lower != QLatin1String("rand") &&
      lower != QLatin1String("any")) {
    return;
  }
  m_rt1->hide();
  skipFailure(
      [this] { Modtree3::setTextBackPic(*m_rt1, *m_picture1, ModPublic::textWinBackPicFile, 0); });
  // Outside the guarded step, so a picture that fails to load does not leave the text hidden.
  m_rt1->show();
}

void FormBook::Timer1_Timer() {
  const std::int64_t now = platform::ui::clock().nowMs();
  // The first tick only starts the count; it changes no picture.
  if (m_lastBackChangeMs == 0) m_lastBackChangeMs = now;
  if (ModPublic::textWinBackPicShowTime == 0 || rolling() || !isEnabled() || isMinimized() ||
      !Modtree3::backPicLoopOn) {
    return;
  }
  // Whole seconds are compared and must exceed the show time: with 5, an elapsed 5999 ms still
  // counts as 5 and waits, and the first tick from 6000 ms on changes the picture.
  if ((now - m_lastBackChangeMs) / 1000 <= ModPublic::textWinBackPicShowTime) return;
  m_lastBackChangeMs = now;
  m_rt1->hide();
  skipFailure(
      [this] { Modtree3::setTextBackPic(*m_rt1, *m_picture1, ModPublic::textWinBackPicFile, 0); });
  m_rt1->show();
  // A hidden widget loses the focus; without this, Esc and the moving keys would no longer reach
  // the text after a change.
  m_rt1->setFocus();
}

// ---- Keys and mouse ----

bool FormBook::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Esc in the text is the reader's own: the box is not asked whether it
  // takes the key, which would first split every joined line of a long text.
  if (type == QEvent::ShortcutOverride && watched == m_rt1 &&
      platform::ui::virtualKeyOf(*static_cast<QKeyEvent*>(event)) == kVkEscape) {
    return true;
  }
  if (type == QEvent::KeyPress) {
    const int key = platform::ui::virtualKeyOf(*static_cast<QKeyEvent*>(event));
    if (watched == m_rt1) return textKeyDown(key);
    // Esc on the Roll button stops the roll but never closes the reader; its other keys pass
    // through.
    if (watched != m_command1 || key != kVkEscape) return false;
    m_rollStopped = true;
    return true;
  }
  if (watched != m_rt1->viewport()) return false;
  if (type == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // changeRollSpeed() compares with the text box's own position in Picture1, so the point is
    // converted from viewport pixels first.
    const QPoint inPicture = m_rt1->viewport()->mapTo(m_picture1, mouse->position().toPoint());
    textMouseDown(mouse->button(), inPicture.x());
  } else if (type == QEvent::MouseButtonRelease) {
    textMouseUp(static_cast<QMouseEvent*>(event)->button());
  }
  // Mouse events are only observed, so the box still places its caret and selects as usual.
  return false;
}

// True when the key is used up here.
bool FormBook::textKeyDown(int keyCode) {
  if (keyCode == kVkEscape) {
    // During a roll the first Esc only sets the flag; the next one closes the reader.
    if (m_rollStopped) {
      reject();
    } else {
      m_rollStopped = true;
    }
    return true;
  }
  // The moving keys are not used up: returning false lets the box act on them.
  if (keyCode == 33 || keyCode == 34 || (keyCode >= 37 && keyCode <= 40)) rememberCaret();
  return false;
}

void FormBook::textMouseDown(Qt::MouseButton button, int x) {
  if (button == Qt::LeftButton) {
    // Pressing in the text is also a way to stop the roll; the right button leaves it running and
    // changes its speed.
    m_rollStopped = true;
    rememberCaret();
  } else if (button == Qt::RightButton) {
    changeRollSpeed(x);
  }
}

void FormBook::textMouseUp(Qt::MouseButton button) {
  // The right button belongs to the roll speed, so its release shows no explanation.
  if (button == Qt::RightButton || ModPublic::explainMode == 0) return;
  rememberCaret();
  Mod解释::showExplainTip(*m_rt1, nullptr, nullptr, 0, 0, 0, 0);
}

void FormBook::rememberCaret() {
  m_selstart = m_rt1->SelStart();
}

// Esc closes the reader only from the text, as the key table says.
void FormBook::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Esc, for instance with the focus on a button, so the key is dropped
  // before it gets there.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void FormBook::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  toolkit::MainWindow* main = toolkit::mainForm();
  // A left press that reaches the window itself hands the caret to the main window's text, as Quit
  // does, but selects nothing and keeps the reader open.
  if (toolkit::TextSelection* text = main ? main->rt1() : nullptr) {
    text->setSelStart(m_rt1->SelStart());
  }
}

}  // namespace viewers
