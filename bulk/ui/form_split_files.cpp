/*
 * Runs a small window that collects a path, two sizes and three options and hands them to a
 * FileSplitter, which does the work. The window has two states, held in m_loaded: loading puts the
 * boxes back to their defaults, and closing clears the flag so that the next use loads again. The
 * engine's messages reach the status bar through a sink set in the constructor. While the engine
 * is busy, Execute and the folder picker do nothing, and closing the window asks the run to stop.
 */
#include "bulk/ui/form_split_files.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <exception>

#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/twips.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"

namespace bulk::ui {
namespace {

// The window's inner size and its rows, in twips.
constexpr int kWidth = 6600;
// There are 1440 twips to an inch, so at 96 dots per inch 3330 twips are 222 pixels.
constexpr int kHeight = 3330;
constexpr int kRowHeight = 315;
constexpr int kStatusHeight = 330;

// Runs one Load step, keeping the description of its failure in the log.
void loadStep(const char* name, const std::function<void()>& step) {
  // Failures are caught per step, so an icon that cannot be set still lets the wallpaper and
  // status bar steps run.
  try {
    step();
  } catch (const std::exception& e) {
    ModUI::writeLog(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

Form批量分解文件& Form批量分解文件::instance() {
  static Form批量分解文件* form = new Form批量分解文件;
  return *form;
}

void Form批量分解文件::showFor(const QString& path) {
  Form批量分解文件& form = instance();
  // Loads the window before show(), so showEvent finds m_loaded set and does not empty the path
  // box again. In a window already open just the path changes; the sizes and check boxes stay.
  form.setPath(path);
  form.show();
  form.raise();
  form.activateWindow();
}

Form批量分解文件::Form批量分解文件() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("Form批量分解文件"));
  toolkit::form::makeFixedDialog(*this);
  toolkit::form::setFixedSizeTwips(*this, kWidth, kHeight);
  build();
  // The sink writes into m_statusBar, so build() has to have created it by now.
  m_engine.setStatusSink([this](const QString& text) { m_statusBar->showMessage(text); });
  new toolkit::EscapeStops(m_engine.commandRun(), this);
}

QLabel* Form批量分解文件::addLabel(const QString& name, const QString& text, int left, int top,
                                   int width) {
  // Labels sit 45 twips lower than the boxes of their row: Label8 and Text8 are both given 960,
  // and the label lands at 1005.
  auto* label = toolkit::form::addControl<QLabel>(*this, name, left, top + 45, width, kRowHeight);
  label->setText(text);
  return label;
}

QLineEdit* Form批量分解文件::addBox(const QString& name, const QString& text, int left, int top,
                                    int width) {
  auto* box = toolkit::form::addControl<QLineEdit>(*this, name, left, top, width, kRowHeight);
  box->setText(text);
  return box;
}

QCheckBox* Form批量分解文件::addCheck(const QString& name, const QString& text, int left, int top) {
  auto* check = toolkit::form::addControl<QCheckBox>(*this, name, left, top, 2900, kRowHeight);
  check->setText(text);
  return check;
}

QPushButton* Form批量分解文件::addButton(const QString& name, const QString& text, int left,
                                         int top, int width) {
  // A button is 375 high against a box's 315, so placing it 30 higher centres it on the row:
  // Command2 spans 120 to 495, Text1 150 to 465.
  auto* button = toolkit::form::addControl<QPushButton>(*this, name, left, top, width, 375);
  button->setText(text);
  return button;
}

void Form批量分解文件::build() {
  setWindowTitle(QStringLiteral("Bulk Files Split"));
  m_label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Path:"), 120, 150, 700);
  m_text1 = addBox(QStringLiteral("Text1"), QString(), 840, 150, 5000);
  m_command2 = addButton(QStringLiteral("Command2"), QStringLiteral("..."), 5940, 120, 540);
  m_label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Limited:"), 120, 600, 1200);
  m_label8 = addLabel(QStringLiteral("Label8"), QStringLiteral("Only Greater"), 360, 960, 1300);
  m_text8 = addBox(QStringLiteral("Text8"), QStringLiteral("1000"), 1680, 960, 900);
  m_label9 = addLabel(QStringLiteral("Label9"), QStringLiteral("K"), 2640, 960, 300);
  m_label11 =
      addLabel(QStringLiteral("Label11"), QStringLiteral("Each Sub Size:"), 3240, 960, 1500);
  m_text9 = addBox(QStringLiteral("Text9"), QStringLiteral("600"), 4800, 960, 900);
  m_label12 = addLabel(QStringLiteral("Label12"), QStringLiteral("K"), 5760, 960, 300);
  m_check1 = addCheck(QStringLiteral("Check1"), QStringLiteral("&including sub path"), 360, 1440);
  m_check2 = addCheck(QStringLiteral("Check2"), QStringLiteral("&create sub path"), 3240, 1440);
  m_check3 = addCheck(QStringLiteral("Check3"), QStringLiteral("&delete original file"), 360, 1860);
  m_label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Note: Only Process Text Files."),
                      120, 2430, 3300);
  m_command1 = addButton(QStringLiteral("Command1"), QStringLiteral("&Execute"), 3600, 2400, 1300);
  m_command3 = addButton(QStringLiteral("Command3"), QStringLiteral("&Return"), 5040, 2400, 1300);
  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar->setSizeGripEnabled(false);
  // Fills the bottom strip from 3330 - 330 = 3000 down; the button row ends above it at 2400 + 375
  // = 2775.
  toolkit::form::placeTwips(*m_statusBar, 0, kHeight - kStatusHeight, kWidth, kStatusHeight);

  connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(m_command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void Form批量分解文件::Form_Load() {
  loadStep("Form_Load icon", [this] {
    const toolkit::MainWindow* main = toolkit::mainForm();
    if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  });
  loadStep("Form_Load wallpaper", [this] { ModPublic::setFormWallPaper(*this, 0); });
  loadStep("Form_Load status bar", [this] { ModPublic::setStatusBarLook(*m_statusBar); });
}

void Form批量分解文件::ensureLoaded() {
  if (m_loaded) return;
  // Set before the work, so a call that arrives during loading returns at once.
  m_loaded = true;
  // Each load starts from the boxes' defaults: the window keeps nothing.
  m_text1->clear();
  m_text8->setText(QStringLiteral("1000"));
  m_text9->setText(QStringLiteral("600"));
  for (QCheckBox* check : {m_check1, m_check2, m_check3}) check->setChecked(false);
  m_statusBar->clearMessage();
  Form_Load();
  // Centring happens once per load, so setPath() on an open window does not move it.
  toolkit::form::centreOnScreen(*this);
}

void Form批量分解文件::setPath(const QString& path) {
  ensureLoaded();
  m_text1->setText(path);
}

QString Form批量分解文件::statusText() const {
  return m_statusBar->currentMessage();
}

void Form批量分解文件::showStatus(const QString& text) {
  m_statusBar->showMessage(text);
}

void Form批量分解文件::Command1_Click() {
  if (m_engine.busy()) return;
  FileSplitter::Options options;
  // Sizes are handed over as typed, without a check here: the defaults pass "600" as the piece
  // size and, in the call below, "1000" as the limit.
  options.pieceSize = m_text9->text();
  options.lowerLevels = m_check1->isChecked();
  options.createSubPath = m_check2->isChecked();
  options.deleteOriginal = m_check3->isChecked();
  m_engine.execute(m_text1->text(), m_text8->text(), options);
}

void Form批量分解文件::Command2_Click() {
  if (m_engine.busy()) return;
  clsFilePath fp;
  const QString typed = m_text1->text().trimmed();
  // The picker opens at the typed folder when it exists, otherwise at ModPublic::lastPath, which a
  // successful pick updates below.
  const QString start = fp.pathExist(typed) ? typed : ModPublic::lastPath;
  const QString folder = Modtree3::browseForPath(
      platform::ui::windowId(this), QStringLiteral("Please Select Source Files Path:"), start);
  if (folder.isEmpty()) return;
  m_text1->setText(folder);
  ModPublic::lastPath = folder;
  if (!fp.pathExist(folder)) showStatus(QStringLiteral("path not exist."));
}

void Form批量分解文件::Command3_Click() {
  close();
}

void Form批量分解文件::showEvent(QShowEvent* event) {
  // Loads a window shown without setPath(); after setPath(), or when the window is restored from
  // minimised, it changes nothing.
  ensureLoaded();
  QWidget::showEvent(event);
}

void Form批量分解文件::closeEvent(QCloseEvent* event) {
  // A run ends after the file being split; the window only hides meanwhile.
  if (m_engine.busy()) m_engine.stop();
  // Makes the next setPath() or show start again from the defaults.
  m_loaded = false;
  QWidget::closeEvent(event);
}

}  // namespace bulk::ui
