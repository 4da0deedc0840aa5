/*
 * Shows a modal text editor and reports the outcome through replaceStr. edit() puts the text in,
 * runs the dialog and returns replaceStr once exec() ends. The show event loads icon, position and
 * text; OK and Cancel set replaceStr and then close through done(), which runs Form_Unload first.
 * There a key press recorded in replaceChanged leads to a question whose answer decides the final
 * text. Without a key press, the close box returns the text as it was given.
 */
#include "bulk/ui/form_replace.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include "foundation/c_inifile.h"
#include "platform/window_services/prompter.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/rich_text_box.h"

namespace bulk::ui {
namespace {

const QString kPositionSection = QStringLiteral("strReplaceWinPos");
constexpr int kMinSizeTwips = 3000;
// Text1 ends this far from the window's right and bottom edges.
constexpr int kTextMargin = 50;
// Below 200: a built-in wallpaper picked at random.
constexpr std::int32_t kRandomWallpaper = 0;

}  // namespace

FormReplace::FormReplace(QWidget* parent)
    : QDialog(parent), m_menuBar(new QMenuBar(this)), m_text1(new toolkit::RichTextBox(this)) {
  setObjectName(QStringLiteral("FormReplace"));
  setWindowTitle(QStringLiteral("Edit Find and Replace Strings(separate with\\#/)"));
  setSizeGripEnabled(true);
  setModal(true);
  resize(480, 360);
  m_menuBar->setNativeMenuBar(false);
  QMenu* quit = m_menuBar->addMenu(QStringLiteral("Quit"));
  quit->setObjectName(QStringLiteral("menu_quit"));
  QAction* ok = quit->addAction(QStringLiteral("OK"), this, [this] { menu_OK_Click(); });
  ok->setObjectName(QStringLiteral("menu_ok"));
  QAction* cancel =
      quit->addAction(QStringLiteral("Cancel"), this, [this] { menu_Cancel_Click(); });
  cancel->setObjectName(QStringLiteral("menu_cancel"));
  m_text1->setObjectName(QStringLiteral("Text1"));
  m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text1->setLineWrapMode(QTextEdit::NoWrap);
  m_text1->installEventFilter(this);
  const int top = m_menuBar->sizeHint().height();
  m_menuBar->setGeometry(0, 0, width(), top);
  m_text1->move(0, top);
}

QString FormReplace::edit(const QString& text, QWidget* owner) {
  FormReplace form(owner);
  form.replaceStr = text;
  form.exec();
  return form.replaceStr;
}

void FormReplace::showEvent(QShowEvent* event) {
  // Show events also arrive when a minimised window is restored; the flag keeps those from
  // overwriting the text being edited.
  if (!m_loaded) Form_Load();
  QDialog::showEvent(event);
}

void FormReplace::Form_Load() {
  m_loaded = true;
  try {
    const toolkit::MainWindow* main = toolkit::mainForm();
    if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
    replaceChanged = false;
    if (cini) {
      cini->setSection(kPositionSection);
      cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
    }
    if (!replaceStr.isEmpty()) m_text1->setText(replaceStr);
  } catch (const std::exception&) {
    // the window opens whatever its settings hold
  }
}

void FormReplace::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  m_menuBar->setGeometry(0, 0, width(), m_menuBar->height());
  // At a width of 480 the box becomes 480 - 0 - 50 = 430 wide; a window narrower than the margin
  // gives 0 instead of a negative size.
  m_text1->resize(qMax(width() - m_text1->x() - kTextMargin, 0),
                  qMax(height() - m_text1->y() - kTextMargin, 0));
  ModPublic::setFormWallPaper(*this, kRandomWallpaper);
}

// Any key counts, navigation keys too; a change by the mouse alone does not.
bool FormReplace::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_text1 && event->type() == QEvent::KeyPress) replaceChanged = true;
  return QDialog::eventFilter(watched, event);
}

void FormReplace::menu_OK_Click() {
  // Needed for changes made by the mouse alone: with replaceChanged false, Form_Unload leaves
  // replaceStr as it is set here.
  replaceStr = m_text1->Text();
  accept();
}

void FormReplace::menu_Cancel_Click() {
  replaceStr.clear();
  // Cleared before reject(), which leads to Form_Unload; a set flag would bring up the question
  // and let Yes put the text back.
  replaceChanged = false;
  reject();
}

void FormReplace::done(int result) {
  // Has to precede QDialog::done(): the position is saved while the window is still shown, and
  // replaceStr is final when exec() returns.
  Form_Unload();
  QDialog::done(result);
}

void FormReplace::Form_Unload() {
  if (!m_loaded) return;
  m_loaded = false;
  try {
    if (cini) {
      cini->setSection(kPositionSection);
      cini->SaveFormPosition(this);
    }
    if (replaceChanged) {
      const int answer = platform::ui::prompter().msgBox(
          QStringLiteral("Save The Changing? "), platform::ui::vbYesNo, QStringLiteral("Note"));
      // Answering No gives the caller the empty text, the same result as Cancel.
      replaceStr = answer == platform::ui::vbYes ? m_text1->Text() : QString();
    }
  } catch (const std::exception&) {
    // the window closes whatever its settings do
  }
  replaceChanged = false;
}

}  // namespace bulk::ui
