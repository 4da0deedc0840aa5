/*
 * Draws questions at random or otherwise from the classes listed in m_list1 and builds a test
 * paper with its answer paper, which one viewer shows and the user can save. The listed classes
 * fill m_pool, createPapers draws m_chosen from it, and buildPapers returns the two paths that the
 * Show and Save commands work from. m_cbook has to be set before the first showing, when load
 * makes the viewer and adds the opening class. A build pumps messages while it runs, so commands
 * that change the classes or save a paper check busy() first, and a close waits for the build to
 * end.
 */
#include "study/ui/form_test_paper.h"
#include "store/left_out_text.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "foundation/replace_question.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "study/question_document.h"
#include "study/test_paper.h"
#include "study/ui/document_view.h"
#include "study/ui/window_place.h"
#include "toolkit/core/command_run.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_text.h"
#include "tools/form_book_list.h"
#include "viewers/c_media_show.h"
#include "viewers/conversion_waits.h"

namespace study {
namespace {

namespace form = toolkit::form;

// load restores the window's place under this key and unload saves it there, so both must use the
// same one.
const QString kPositionSection = QStringLiteral("TestPaperWinPos");
// layoutAll changes the panel's width but keeps this height. At 96 dpi a pixel is 15 twips, so
// 1695 twips are 113 pixels.
constexpr int kPanelHeightTwips = 1695;
constexpr qint16 kViewerInstance = 1;
// Each tick writes the time into panel 2, over whatever text stands there.
constexpr int kClockMs = 2000;

// A platform::Error carries its own description; the text of other exceptions is read in the local
// 8-bit encoding.
QString descriptionOf(const std::exception& e) {
  const auto* error = dynamic_cast<const platform::Error*>(&e);
  return error ? error->description() : QString::fromLocal8Bit(e.what());
}

}  // namespace

Form出卷::Form出卷(QWidget* parent) : QDialog(parent) {
  buildControls();
}

// Covers a window destroyed without passing through done(); after a normal close unload finds
// m_loaded false and does nothing.
Form出卷::~Form出卷() {
  unload();
}

void Form出卷::buildControls() {
  setObjectName(QStringLiteral("Form出卷"));
  setWindowTitle(QStringLiteral("Create Test Paper"));
  resize(platform::ui::twipsToPixels(QSize(12780, 9180)));
  m_picture1 =
      form::addControl<QWidget>(*this, QStringLiteral("Picture1"), 0, 0, 12780, kPanelHeightTwips);
  QWidget& p = *m_picture1;
  auto* label1 = form::addControl<QLabel>(p, QStringLiteral("Label1"), 60, 210, 1035, 315);
  form::LabelLook look;
  look.font = form::font(QStringLiteral("宋体"), 10.5);
  look.backColor = 0xFFFFC0;
  form::dressLabel(*label1, look);
  label1->setText(QStringLiteral("Q Count:"));
  m_text1 = form::addControl<QLineEdit>(p, QStringLiteral("Text1"), 1050, 180, 705, 345);
  m_text1->setText(QStringLiteral("15"));
  m_text1->setFont(form::font(QStringLiteral("宋体"), 10.5));
  QPalette palette = m_text1->palette();
  // OLE colours hold blue in the high byte and red in the low one, so 0xFFFFC0 is red C0, green
  // FF, blue FF: a light cyan.
  palette.setColor(QPalette::Base, platform::ui::colorFromOle(0xFFFFC0));
  m_text1->setPalette(palette);

  m_list1 = form::addControl<QListWidget>(p, QStringLiteral("List1"), 3240, 120, 7155, 1335);
  m_list1->setFont(form::font(QStringLiteral("Tahoma"), 10.5));
  palette = m_list1->palette();
  palette.setColor(QPalette::Base, platform::ui::colorFromOle(0xFFC0C0));
  m_list1->setPalette(palette);
  QObject::connect(m_list1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

  const struct {
    const char* name;
    const char* caption;
    const char* tip;
    int left, top, width, height;
    void (Form出卷::*handler)();
  } buttons[] = {
      {"Command8", "Co&ntent", "Select where quitions come from", 1860, 150, 1155, 375,
       &Form出卷::Command8_Click},
      {"Command1", "&Create", "Create a Test Paper", 90, 720, 1095, 405, &Form出卷::Command1_Click},
      {"Command7", "S&top", "Stop creating test paper", 90, 1170, 1095, 405,
       &Form出卷::Command7_Click},
      {"Command3", "Show Quition", "", 1620, 690, 1485, 405, &Form出卷::Command3_Click},
      {"Command2", "Show Answer", "", 1620, 1200, 1485, 405, &Form出卷::Command2_Click},
      {"Command6", "&Quit", "", 10440, 150, 1965, 405, &Form出卷::Command6_Click},
      {"Command4", "&Save Test Paper", "", 10440, 660, 1965, 405, &Form出卷::Command4_Click},
      {"Command5", "Save &Answer Paper", "", 10440, 1170, 2055, 405, &Form出卷::Command5_Click},
  };
  for (const auto& b : buttons) {
    auto* button = form::addControl<QPushButton>(p, QString::fromLatin1(b.name), b.left, b.top,
                                                 b.width, b.height);
    button->setText(QString::fromLatin1(b.caption));
    button->setToolTip(QString::fromLatin1(b.tip));
    button->setFont(form::font(QStringLiteral("Tahoma"), 10.5));
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in
    // Text1 would then press one of them.
    button->setAutoDefault(false);
    // The handler is copied into the lambda because the buttons table is gone once this function
    // returns.
    QObject::connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
  }

  m_rt1 =
      form::addControl<toolkit::RichTextBox>(*this, QStringLiteral("rt1"), 30, 1710, 12600, 6600);
  m_rt1->setReadOnly(true);
  // The runner's texts go to the status bar, and Esc stops what it runs.
  m_status = toolkit::makeStatusPanels(*this, 2);
  // The run has to exist before ConversionWaits is made, which takes a reference to it.
  toolkit::addRun(m_status, *this,
                  [this](int panel, const QString& text) { showStatus(text, panel); });
  m_conversionWaits = std::make_unique<viewers::ConversionWaits>(*m_status.run);
  m_timer1 = toolkit::makeClock(*this, kClockMs, [this] { showStatus(form::timeOfDay(), 2); });
}

// ---- Loading, layout and closing ----

void Form出卷::showEvent(QShowEvent* e) {
  // Loading comes before the base class handles the event, so the window's place and layout are
  // set by then.
  load();
  QDialog::showEvent(e);
}

void Form出卷::load() {
  if (m_loaded) return;
  // Set before the steps that can fail: a load that breaks off half way is still undone by unload,
  // and showing the window again does not repeat it.
  m_loaded = true;
  m_timer1->start();
  try {
    if (const toolkit::MainWindow* main = toolkit::mainForm()) {
      if (const auto icon = main->icon()) setWindowIcon(*icon);
    }
    m_pool.clear();
    restoreWindowPlace(*this, kPositionSection);
    ModPublic::setStatusBarLook(*m_status.bar);
    DocumentViewer made = makeDocumentViewer(*this, m_rt1, kViewerInstance, *m_conversionWaits,
                                             [this](const QString& text) { showStatus(text, 1); });
    m_cmedia = std::move(made.viewer);
    m_viewerEvent = std::move(made.messages);
    layoutAll();
    // Thrown only after the viewer and the layout are in place, so a window without a library
    // still comes up whole, with the reason in panel 1.
    if (m_cbook == nullptr) throw platform::Error(QStringLiteral("No library is open."));
    setWindowTitle(
        QStringLiteral("Create Test Paper -- ") +
        (m_formName.isEmpty() ? m_files.getFileTitleName(m_cbook->myDBName()) : m_formName));
    m_currentClass = m_bookID;
    if (m_bookID != 0) addClass(m_bookID);
    showPoolSize();
  } catch (const std::exception& e) {
    showStatus(QStringLiteral("form_load: ") + descriptionOf(e), 1);
  }
}

void Form出卷::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  layoutAll();
}

// A resize while minimised lays out nothing: the window is laid out for the
// size it has when it is shown again.
void Form出卷::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) layoutAll();
}

// A window smaller than the top panel and the status bar gives the viewer
// no room rather than a negative size.
void Form出卷::layoutAll() {
  // The sizes leave small gaps. With a 113-pixel panel and a 22-pixel bar in a window 800 high,
  // the viewer starts at 114 and is 800 - 113 - 22 - 3 = 662 high, ending at 776, while the bar
  // starts at 778.
  if (isMinimized()) return;
  try {
    const int barH = m_status.bar->sizeHint().height();
    m_status.bar->setGeometry(0, height() - barH, width(), barH);
    m_picture1->resize(qMax(0, width() - m_picture1->x() - 2), m_picture1->height());
    const int top = m_picture1->y() + m_picture1->height();
    // The viewer exists only between load and unload, but a resize can arrive outside that span.
    if (m_cmedia)
      m_cmedia->setRect(2, top + 1, qMax(0, width() - 3), qMax(0, height() - top - barH - 3));
    m_status.panels[0]->setFixedWidth(width() * 2 / 3);
    m_status.panels[1]->setFixedWidth(width() / 3);
    ModPublic::setFormWallPaper(*this, 0);
    ModPublic::setControlWallPaper(*m_picture1, 0, m_picture1->width(), m_picture1->height());
  } catch (const std::exception&) {
  }
}

void Form出卷::done(int result) {
  // A build still uses the store and the papers: it stops at the next
  // question and the window closes once it has ended.
  if (m_status.run->deferClose(
          [this, result] { QTimer::singleShot(0, this, [this, result] { done(result); }); }))
    return;
  // Reached directly when nothing runs, or on the second call, made by the zero timer. The timer
  // brings that call from the event loop rather than from inside the runner's callback, since
  // unload destroys the viewer that createPapers uses.
  unload();
  QDialog::done(result);
}

void Form出卷::unload() {
  if (!m_loaded) return;
  m_loaded = false;
  m_timer1->stop();
  m_pool.clear();
  // The hold on the viewer's messages is given up before the viewer itself is destroyed.
  m_viewerEvent = {};
  m_cmedia.reset();
  saveWindowPlace(*this, kPositionSection);
}

// ---- The source classes and the pool ----

void Form出卷::addClass(qint32 id) {
  // An id that is no class is replaced by its parent, so picking a book adds the class it stands
  // in.
  if (!m_cbook->isPath(id)) id = m_cbook->pidByID(id);
  m_currentClass = id;
  auto* item = new QListWidgetItem(m_cbook->BTByID(id), m_list1);
  // rebuildPool reads the class id back from here; the item's text is for display only.
  item->setData(Qt::UserRole, id);
  addIDS(id);
}

// Appends the class's questions and returns the size of the whole pool, not the number added: 5
// questions added to 20 give 25. A failure returns 0 and puts the reason in panel 2.
qint32 Form出卷::addIDS(qint32 classId) {
  showStatus(QString(), 2);
  try {
    const IdArray ids = questionList(*m_cbook, classId);
    m_pool.insert(m_pool.end(), ids.begin(), ids.end());
    return static_cast<qint32>(m_pool.size());
  } catch (const std::exception& e) {
    showStatus(QStringLiteral("addIDS: ") + descriptionOf(e), 2);
    return 0;
  }
}

// The pool is one flat list that does not record which class an id came from, so taking a class
// out means reading the remaining ones again.
void Form出卷::rebuildPool() {
  m_pool.clear();
  for (int i = 0; i < m_list1->count(); ++i) addIDS(m_list1->item(i)->data(Qt::UserRole).toInt());
}

// Panel 1: the pool's size, or the books the last class left out under a
// locked class.
void Form出卷::showPoolSize() {
  showStatus(QString::number(m_pool.size()) + QStringLiteral(" quitions."), 1);
  if (const qint32 leftOut = m_cbook->lockedLeftOut(); leftOut > 0) {
    showStatus(store::leftOutText(leftOut, QStringLiteral("books")), 1);
  }
}

void Form出卷::Command8_Click() {
  if (busy() || m_cbook == nullptr) return;
  try {
    tools::Form书库列表& picker = tools::Form书库列表::instance();
    picker.setCtreebook(*m_cbook);
    picker.setSelectedID(m_currentClass);
    // exec() runs its own event loop, in which this window can be destroyed; no member may be
    // touched afterwards until self has been checked.
    const QPointer<Form出卷> self(this);
    picker.exec();
    if (!self) return;
    const qint32 id = picker.IDselected();
    // No class was picked: the list and the pool stay as they were.
    if (id == 0) {
      showStatus(QStringLiteral("0 quitions."), 1);
      return;
    }
    addClass(id);
    showPoolSize();
  } catch (const std::exception& e) {
    showStatus(QStringLiteral("error: ") + descriptionOf(e), 1);
  }
}

void Form出卷::List1_DblClick() {
  if (busy()) return;
  const QList<QListWidgetItem*> selected = m_list1->selectedItems();
  if (selected.isEmpty()) return;
  // Deleting a QListWidgetItem also removes it from its list, so rebuildPool sees just the classes
  // that are left.
  delete selected.first();
  rebuildPool();
}

// ---- Creating, showing and saving ----

void Form出卷::Command1_Click() {
  createPapers();
}

void Form出卷::createPapers() {
  const toolkit::CommandRun::Scope scope(*m_status.run);
  if (!scope.entered() || m_cbook == nullptr) return;
  // Drops a Stop pressed before the build, since Command7_Click does not ask whether anything
  // runs. It must follow the check of the scope, or a refused call would wipe out a stop meant for
  // the running command.
  m_status.run->clearStop();
  platform::ui::WaitCursorScope wait;
  try {
    showStatus(QStringLiteral("Test paper creating, Wait a moment ...... "), 1);
    // Drawn outside the inner try, so an error here keeps the paths of the papers built earlier.
    m_chosen = drawQuestions(m_pool, paperQuestionCount(m_text1->text()));
    try {
      const PaperBuild build = buildPapers(
          *m_cbook, m_chosen,
          [this](int i) {
            showStatus(QStringLiteral("Processing Quition %1 ...... ").arg(i), 1);
            // Lets a click on Stop or Quit be handled during the build; the next lambda then
            // reports the request to buildPapers.
            platform::ui::pumpMessages();
          },
          [this] { return m_status.run->stopRequested(); });
      m_paperPath = build.paperPath;
      m_answerPath = build.answerPath;
      showPaper(m_paperPath);
      showStatus(paperCreatedText(build), 1);
    } catch (const platform::Error& e) {
      // Both paths are cleared together, so after a failed build the Save commands report that no
      // paper exists instead of offering the earlier pair.
      m_paperPath.clear();
      m_answerPath.clear();
      showStatus(QStringLiteral("error: ") + e.description(), 1);
    }
  } catch (const std::exception& e) {
    showStatus(QStringLiteral("Test paper create error: ") + descriptionOf(e), 1);
  }
  m_status.run->clearStop();
}

void Form出卷::Command7_Click() {
  m_status.run->requestStop();
}

// Does nothing without a path or a viewer. Exceptions end here, so a paper that fails to display
// does not make createPapers drop the paths it has just stored.
void Form出卷::showPaper(const QString& path) {
  if (path.isEmpty() || !m_cmedia) return;
  try {
    showWordDocument(*m_cmedia, path);
  } catch (const std::exception&) {
  }
}

void Form出卷::Command3_Click() {
  showPaper(m_paperPath);
}

void Form出卷::Command2_Click() {
  showPaper(m_answerPath);
}

void Form出卷::Command4_Click() {
  savePaper(m_paperPath, QStringLiteral("Test paper not created yet."),
            QStringLiteral("Please enter test paper file name"),
            QStringLiteral("Save Test Paper: "));
}

void Form出卷::Command5_Click() {
  savePaper(m_answerPath, QStringLiteral("Answer paper not created yet."),
            QStringLiteral("Please enter answer paper file name"),
            QStringLiteral("Save Answer Paper: "));
}

// Moves the paper at `path` to a name the user gives; the move never
// replaces a file, and a failed one says why and leaves the paper where it
// was.
void Form出卷::savePaper(const QString& path, const QString& missing, const QString& title,
                         const QString& label) {
  if (busy()) return;
  if (path.isEmpty()) {
    showStatus(missing, 1);
    return;
  }
  // Lives to the end of the function and so spans both the file dialog and the rename.
  const foundation::OwnReplaceQuestion noQuestion;
  const QString target = m_files.getAfile(m_dialog, title, false, platform::locations::appPath(),
                                          QStringLiteral("docx|*.docx"));
  // Without a target name the command ends silently and the paper stays where it is.
  if (target.isEmpty()) return;
  if (QFileInfo::exists(target)) {
    showStatus(label + target + QStringLiteral(" exists already."), 1);
  } else if (!m_files.renameFile(path, target)) {
    showStatus(label + m_files.lastError(), 1);
  }
}

void Form出卷::Command6_Click() {
  // Only a running command is asked to stop; close() then leads to done(), which puts the closing
  // off until that command has ended.
  if (busy()) m_status.run->requestStop();
  close();
}

// ---- Status bar ----

void Form出卷::showStatus(const QString& text, int panel) {
  // Panel 0 stands for panel 1 and other numbers outside 1 to 2 are ignored. Panels count from 1
  // and the array from 0, so panel 2 is kept in m_panelTexts[1].
  if (panel == 0) panel = 1;
  if (panel < 1 || panel > 2) return;
  m_panelTexts[panel - 1] = text;
  toolkit::showStatusText(*m_status.bar, panel, text);
}

// Unlike showStatus, this does not take 0 for panel 1: it gives an empty string, as for other
// numbers out of range.
QString Form出卷::panelText(int panel) const {
  return panel >= 1 && panel <= 2 ? m_panelTexts[panel - 1] : QString();
}

bool Form出卷::busy() const {
  return m_status.run->busy();
}

}  // namespace study
