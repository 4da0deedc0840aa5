/*
 * Runs the dialog in which the questions of a library are answered. Showing it opens the answer
 * table named after the library's database, creates one viewer for the question and one for the
 * answer, and queues the first question for the event loop. Closing waits for a running command
 * and then releases the viewers and the database; the m_loaded flag pairs each load with one
 * unload. Messages, the clock and the progress and Stop controls share a status bar of two panels.
 */
#include "study/ui/form_question_bank.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "study/answer_database.h"
#include "study/ui/document_view.h"
#include "study/ui/window_place.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_text.h"
#include "viewers/c_media_show.h"
#include "viewers/conversion_waits.h"

namespace study {
namespace {

using platform::ui::ColorRef;
namespace form = toolkit::form;

// Used both to restore and to save the window's place, so changing it loses the place users have
// saved.
const QString kPositionSection = QStringLiteral("答题窗口定位");
constexpr qint16 kQuestionViewer = 11;
constexpr qint16 kAnswerViewer = 12;
// With five updates a second, a change of the time shows at most about 200 ms late.
constexpr int kClockMs = 200;

const QString kTahoma = QStringLiteral("Tahoma");

// A back colour for a control that paints its text area in the palette's
// base colour (a text box, a combo box) as well as its frame.
void setBoxColor(QWidget& box, ColorRef color) {
  form::setBackColor(box, color);
  QPalette palette = box.palette();
  palette.setColor(QPalette::Base, platform::ui::colorFromOle(color));
  box.setPalette(palette);
}

QLabel* addLabel(QWidget& parent, const QString& name, const QString& text, int left, int top,
                 int width, int height, double points, ColorRef back = platform::ui::kColorNotSet) {
  auto* label = form::addControl<QLabel>(parent, name, left, top, width, height);
  form::LabelLook look;
  look.font = form::font(kTahoma, points);
  look.backColor = back;
  look.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  form::dressLabel(*label, look);
  label->setText(text);
  return label;
}

}  // namespace

Form试题库答题::Form试题库答题(QWidget* parent) : QDialog(parent) {
  buildControls();
}

// Covers a window destroyed without done(); after a normal close unload() finds m_loaded false and
// returns at once.
Form试题库答题::~Form试题库答题() {
  unload();
}

// ---- Controls ----

void Form试题库答题::buildControls() {
  setObjectName(QStringLiteral("Form试题库答题"));
  setWindowTitle(QStringLiteral("Quition Answer"));
  form::setBackColor(*this, 0xE0E0E0);
  // Qt holds back the resize event of a window that is not visible yet, so layoutAll() does not
  // run from here, before the controls it moves exist.
  resize(platform::ui::twipsToPixels(QSize(13950, 9945)));
  buildTopRow();
  buildMiddle();
  buildBottomPanel();

  // A question load's progress and Stop, over panel 2 while it runs; the
  // runner's texts go to the status bar, and Esc stops what it runs.
  m_status = toolkit::makeStatusPanels(*this, 2);
  toolkit::addRunControls(m_status, *m_status.bar);
  m_status.progress->setTextVisible(false);
  toolkit::addRun(m_status, *this,
                  [this](int panel, const QString& text) { showStatus(text, panel); });
  // Dereferences m_status.run, so it has to come after the calls that set up m_status.
  m_conversionWaits = std::make_unique<viewers::ConversionWaits>(*m_status.run);

  m_timer1 = toolkit::makeClock(*this, kClockMs, [this] { showStatus(form::timeOfDay(), 2); });
}

// Gives back the button so that a caller can change its look, as is done for the smaller font of
// Command8 and the bold one of Command6.
QPushButton* Form试题库答题::addButton(QWidget& parent, const QString& name, const QString& caption,
                                       int left, int top, int width, int height,
                                       void (Form试题库答题::*handler)()) {
  auto* button = form::addControl<QPushButton>(parent, name, left, top, width, height);
  button->setText(caption);
  button->setFont(form::font(kTahoma, 10.5));
  // Enter belongs to the answer box: no button takes it as the default.
  button->setAutoDefault(false);
  button->setDefault(false);
  QObject::connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  return button;
}

void Form试题库答题::buildTopRow() {
  m_combo1 = form::addControl<QComboBox>(*this, QStringLiteral("Combo1"), 60, 60, 2700, 330);
  m_combo1->setFont(form::font(kTahoma, 9));
  setBoxColor(*m_combo1, 0xFFC0C0);
  // `activated` is sent when the user picks an entry, not when code changes the current one, so
  // filling the list does not start Combo1_Click().
  QObject::connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  addButton(*this, QStringLiteral("Command8"), QStringLiteral("Content"), 2820, 45, 900, 360,
            &Form试题库答题::Command8_Click)
      ->setFont(form::font(kTahoma, 9));
  m_label9 =
      addLabel(*this, QStringLiteral("Label9"), QString(), 3780, 60, 5340, 330, 12, 0xC0FFFF);

  m_picture1 = form::addControl<QWidget>(*this, QStringLiteral("Picture1"), 9180, 30, 2760, 390);
  form::setBackColor(*m_picture1, 0xFFC0FF);
  const QString captions[] = {QStringLiteral("Sequnce"), QStringLiteral("Random")};
  for (int i = 0; i < 2; ++i) {
    auto* option = form::addControl<QRadioButton>(*m_picture1, QStringLiteral("Option2(%1)").arg(i),
                                                  60 + i * 1350, 45, 1260, 300);
    option->setText(captions[i]);
    option->setFont(form::font(kTahoma, 10.5));
    form::setBackColor(*option, 0xFFFFC0);
    // `clicked` is not sent by setChecked(), so the preset made in loadSteps() does not run
    // Option2_Click(). The two buttons exclude each other because they share the parent
    // m_picture1.
    QObject::connect(option, &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    m_option2[i] = option;
  }
  m_label7 = addLabel(*this, QStringLiteral("Label7"), QString(), 12060, 60, 1800, 330, 10.5);
}

void Form试题库答题::buildMiddle() {
  m_label1 =
      addLabel(*this, QStringLiteral("Label1"), QStringLiteral("Quition:"), 60, 480, 840, 255, 9);
  m_label4 =
      addLabel(*this, QStringLiteral("Label4"), QStringLiteral("Answer:"), 60, 4080, 840, 255, 9);
  m_rt1 =
      form::addControl<toolkit::RichTextBox>(*this, QStringLiteral("rt1"), 960, 450, 12420, 3480);
  m_rt2 =
      form::addControl<toolkit::RichTextBox>(*this, QStringLiteral("rt2"), 960, 4050, 12420, 3000);
  for (toolkit::RichTextBox* box : {m_rt1, m_rt2}) box->setReadOnly(true);

  // Covers both text boxes: it ends at 450 + 6600 = 7050, the same as rt2 at 4050 + 3000. It stays
  // hidden until the records are asked for.
  m_lvw1 = form::addControl<toolkit::ReportListView>(*this, QStringLiteral("lvw1"), 960, 450, 12420,
                                                     6600);
  const struct {
    const char* text;
    int twips;
  } columns[] = {{"题号", 900}, {"答案", 4500}, {"应答", 4500}, {"对错", 900}};
  for (const auto& c : columns) {
    // The headings are Chinese text, hence fromUtf8; the button captions of the bottom panel are
    // plain ASCII and go through fromLatin1.
    m_lvw1->addColumnHeader(QString::fromUtf8(c.text), platform::ui::twipsToPixels(c.twips));
  }
  m_lvw1->setFullRowSelect(true);
  m_lvw1->setSortingEnabled(false);
  m_lvw1->hide();

  m_command6 = addButton(*this, QStringLiteral("Command6"), QStringLiteral("↑"), 13440, 450, 450,
                         450, &Form试题库答题::Command6_Click);
  m_command6->setFont(form::font(kTahoma, 14.25, true));
}

void Form试题库答题::buildBottomPanel() {
  m_picture2 = form::addControl<QWidget>(*this, QStringLiteral("Picture2"), 60, 7560, 13800, 1680);
  QWidget& p = *m_picture2;
  addLabel(p, QStringLiteral("Label5"), QStringLiteral("Answer:"), 60, 90, 960, 330, 12);
  m_text2 = form::addControl<QLineEdit>(p, QStringLiteral("Text2"), 1080, 60, 6000, 390);
  m_text2->setFont(form::font(kTahoma, 10.5));
  setBoxColor(*m_text2, 0xFFC0C0);
  // Lets eventFilter() see the keys of the answer box before the box does.
  m_text2->installEventFilter(this);
  addButton(p, QStringLiteral("Command3"), QStringLiteral("My Answer"), 7200, 45, 1320, 420,
            &Form试题库答题::Command3_Click);
  m_label6 = addLabel(p, QStringLiteral("Label6"), QString(), 8640, 90, 5100, 330, 10.5);
  m_label2 = addLabel(p, QStringLiteral("Label2"), QStringLiteral("Your Answer:"), 60, 570, 7020,
                      330, 10.5);
  m_label3 = addLabel(p, QStringLiteral("Label3"), QStringLiteral("Right Answer:"), 7200, 570, 6540,
                      330, 10.5);
  // The buttons share one row, top 1080 and height 450, so a new one needs only a free stretch
  // between `left` and `left + width`.
  const struct {
    const char* name;
    const char* caption;
    int left;
    int width;
    void (Form试题库答题::*handler)();
  } buttons[] = {
      {"Command1", "Next Quition", 60, 1800, &Form试题库答题::Command1_Click},
      {"Command2", "Right Answer", 1980, 1800, &Form试题库答题::Command2_Click},
      {"Command4", "Answers Today", 3900, 2040, &Form试题库答题::Command4_Click},
      {"Command7", "Answers Yesterday", 6060, 2280, &Form试题库答题::Command7_Click},
      {"Command10", "Clear Records", 8460, 1920, &Form试题库答题::Command10_Click},
      {"Command5", "&Quit", 12000, 1560, &Form试题库答题::Command5_Click},
  };
  for (const auto& b : buttons) {
    addButton(p, QString::fromLatin1(b.name), QString::fromLatin1(b.caption), b.left, 1080, b.width,
              450, b.handler);
  }
}

// ---- Loading, layout and closing ----

void Form试题库答题::showEvent(QShowEvent* e) {
  // Comes on each show, also when a hidden window is shown again; load() returns at once while
  // m_loaded is set.
  load();
  QDialog::showEvent(e);
}

void Form试题库答题::load() {
  if (m_loaded) return;
  // Set before the steps, so that a load that fails halfway is still cleaned up by unload().
  m_loaded = true;
  m_timer1->start();
  // A failure is reported and the window opens all the same, without what the later steps would
  // have set up; the viewers, for one, may be null.
  try {
    loadSteps();
  } catch (const std::exception& e) {
    // platform::Error carries its description as a QString; other exceptions offer only bytes,
    // read in the local encoding.
    const auto* error = dynamic_cast<const platform::Error*>(&e);
    const QString description = error ? error->description() : QString::fromLocal8Bit(e.what());
    platform::ui::prompter().msgBox(QStringLiteral("错误信息：") + description,
                                    platform::ui::vbCritical, QStringLiteral("提示"));
  }
}

// The load steps, each only while the earlier ones succeeded; a failure
// throws out of them.
void Form试题库答题::loadSteps() {
  if (const toolkit::MainWindow* main = toolkit::mainForm()) {
    if (const auto icon = main->icon()) setWindowIcon(*icon);
  }
  m_randomMode = false;
  m_option2[1]->setChecked(false);
  m_option2[0]->setChecked(true);
  m_position = 0;
  m_lvw1->hide();
  m_lvw1->setView(platform::ui::ListView::Report);

  if (m_cbook == nullptr) throw platform::Error(QStringLiteral("No library is open."));
  // The title of the database file names both the answer database to open and the table in it.
  m_tableName = m_files.getFileTitleName(m_cbook->myDBName());
  QString failure;
  m_db = ModTKtest::openAnswerDB(m_tableName, &failure);
  if (!m_db.isOpen()) throw platform::Error(failure);
  m_answers = m_db.openRecordset(m_tableName);
  m_answers.setIndex(ModTKtest::kAnswerIndex);

  setQuestionClass(m_bookID);
  ModPublic::setStatusBarLook(*m_status.bar);
  restoreWindowPlace(*this, kPositionSection);
  setWindowTitle(m_formName.isEmpty() ? QStringLiteral("试题库答题 -- ") + m_tableName
                                      : m_formName);
  makeViewers();
  // The first question loads inside exec()'s event loop, so that a close
  // while it loads ends that loop.
  m_waiting = [this] { nextQuestion(); };
  m_waitingChangesClass = true;
  // Bound to `this`, so Qt drops the call if the window is destroyed before it comes.
  QTimer::singleShot(0, this, [this] { runWaitingCommand(); });
}

void Form试题库答题::makeViewers() {
  const auto make = [this](toolkit::RichTextBox* box, qint16 id) {
    DocumentViewer made = makeDocumentViewer(*this, box, id, *m_conversionWaits,
                                             [this](const QString& text) { showStatus(text, 1); });
    // The subscription is kept as long as the viewer; unload() clears these before it destroys the
    // viewers.
    m_viewerEvents.push_back(std::move(made.messages));
    return std::move(made.viewer);
  };
  m_cmedia1 = make(m_rt1, kQuestionViewer);
  m_cmedia2 = make(m_rt2, kAnswerViewer);
  // Layouts that ran before this point skipped the viewers, which were still null, so they get
  // their places now.
  layoutAll();
}

bool Form试题库答题::event(QEvent* e) {
  // Each time the window becomes active the typing goes to the answer box, whatever had the focus
  // before.
  if (e->type() == QEvent::WindowActivate) m_text2->setFocus();
  return QDialog::event(e);
}

bool Form试题库答题::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_text2 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      Text2_KeyDown(key);
      // The key ends here: a Space is not typed into the answer, and Enter does not reach the
      // dialog's own key handling. Other keys go on to the box.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void Form试题库答题::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  layoutAll();
}

// The layout, in pixels; nothing while the window is minimised. The status
// bar lies along the bottom edge.
void Form试题库答题::layoutAll() {
  if (isMinimized()) return;
  // This runs from resize events, and Qt does not support exceptions that escape an event handler,
  // so a failure just ends this pass.
  try {
    const int innerW = width();
    const int innerH = height();
    const int barH = m_status.bar->sizeHint().height();
    m_status.bar->setGeometry(0, innerH - barH, innerW, barH);
    // The bottom panel keeps its height and its left edge; it ends one pixel above the status bar
    // and stretches to two pixels from the right edge.
    m_picture2->setGeometry(m_picture2->x(), innerH - barH - m_picture2->height() - 1,
                            qMax(0, innerW - m_picture2->x() - 2), m_picture2->height());
    const int x = m_label1->x() + m_label1->width() + 1;
    const int y = m_combo1->y() + m_combo1->height() + 1;
    m_command6->move(innerW - m_command6->width() - 1, m_command6->y());
    // A small window can make the differences negative, so sizes are held at 0 or more.
    const int w = qMax(0, m_command6->x() - x - 2);
    const int h = qMax(0, m_picture2->y() - 1 - y);
    const int half = qRound(h / 2.0);
    // The question viewer gets nearly the whole area and the answer viewer its lower half. With h
    // = 400 the first is 397 high, and the second starts at y + 200 and is 200 high, so the
    // question can use the full area while the answer viewer is hidden.
    if (m_cmedia1) m_cmedia1->setRect(x, y, w, qMax(0, h - 3));
    m_label1->move(m_label1->x(), y + 4);
    if (m_cmedia2) m_cmedia2->setRect(x, y + half, w, half);
    m_label4->move(m_label4->x(), y + half + 4);
    m_lvw1->setGeometry(x, y, w, h);
    m_status.panels[0]->setFixedWidth(innerW * 2 / 3);
    m_status.panels[1]->setFixedWidth(innerW / 3);
    const int stopW = m_status.stop->sizeHint().width();
    // Uses the same integer division as the panel's width. At a width of 1000 panel 2 is 333 wide
    // and starts at 667; with a Stop button 60 wide at 940, the progress bar gets 273.
    const int panel2X = innerW - innerW / 3;
    m_status.stop->setGeometry(innerW - stopW, 0, stopW, barH);
    m_status.progress->setGeometry(panel2X, 0, qMax(0, innerW - stopW - panel2X), barH);
    // The wallpapers come last because they depend on the sizes set above.
    ModPublic::setFormWallPaper(*this, 0);
    ModPublic::setControlWallPaper(*m_picture2, 0, m_picture2->width(), m_picture2->height());
    ModPublic::setControlWallPaper(*m_lvw1, 0, m_lvw1->width(), m_lvw1->height());
  } catch (const std::exception&) {
  }
}

void Form试题库答题::done(int result) {
  // A question load or the clearing of the records ends first; a command
  // that waited for the load is dropped.
  m_waiting = nullptr;
  // While a command runs, the close is put off and done() is called again later. The timer makes
  // that second call come from the event loop and not from inside the command that is ending.
  if (m_status.run->deferClose(
          [this, result] { QTimer::singleShot(0, this, [this, result] { done(result); }); }))
    return;
  // Releases everything before QDialog::done() hides the window and lets exec() return.
  unload();
  QDialog::done(result);
}

// The closing steps; each goes on when an earlier one fails.
void Form试题库答题::unload() {
  // Makes a second call harmless, since done() and the destructor both come here; clearing the
  // flag also lets a later show load afresh.
  if (!m_loaded) return;
  m_loaded = false;
  m_timer1->stop();
  // The record set goes before the database it was opened from.
  m_answers.close();
  m_db.close();
  // The handlers show their text in this window, so they are disconnected before the viewers are
  // destroyed.
  m_viewerEvents.clear();
  m_cmedia1.reset();
  m_cmedia2.reset();
  saveWindowPlace(*this, kPositionSection);
}

// ---- Status bar ----

void Form试题库答题::showStatus(const QString& text, int panel) {
  // Panel 0 means the first panel; numbers outside 1 to 2 are ignored after that.
  if (panel == 0) panel = 1;
  if (panel < 1 || panel > 2) return;
  // A copy is kept so that panelText() can answer without asking the status bar.
  m_panelTexts[panel - 1] = text;
  toolkit::showStatusText(*m_status.bar, panel, text);
}

QString Form试题库答题::panelText(int panel) const {
  return panel >= 1 && panel <= 2 ? m_panelTexts[panel - 1] : QString();
}

bool Form试题库答题::busy() const {
  return m_status.run->busy();
}

void Form试题库答题::letMessagesRun() {
  // Pending events are handled before this returns, a click or a close of this window among them,
  // so callers must expect its state to have changed.
  platform::ui::pumpMessages();
}

QDate Form试题库答题::today() const {
  // A valid m_today takes the place of the system date; otherwise the date is read anew on each
  // call and moves on at midnight.
  return m_today.isValid() ? m_today : QDate::currentDate();
}

}  // namespace study
