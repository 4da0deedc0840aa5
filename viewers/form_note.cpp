/*
 * Shows and edits the notes of one class or book in a window that is reused: an editable text
 * note, a file note displayed by a viewer object, and three links. The store and id are set from
 * outside; the first show then runs Form_Load, which makes the viewer and calls loadNotes. Edits
 * raise m_changed, and offerSave looks at it before another id is loaded or the window closes.
 * Writes go to m_shownID, the id on screen, while m_bookID is the one asked for. Closing hides the
 * window and queues the viewer's release, so the next show loads everything afresh.
 */
#include "viewers/form_note.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/class_book_picker.h"

namespace viewers {
namespace {

// The destructor clears this pointer, so a later instance() builds a new window instead of
// returning a destroyed one.
FormNote* g_instance = nullptr;

const QString kPositionSection = QStringLiteral("NoteWinPos");
const QString kTextTitle = QStringLiteral("Please Select Text Note File");
const QString kTextFilter = QStringLiteral("txt file|*.txt");
const QString kDocTitle = QStringLiteral("Please Select Doc Note File");
const QString kDocFilter = QStringLiteral("*.*|*.*");
constexpr int kMinSizeTwips = 3000;
constexpr qint16 kViewerInstance = 11;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The first button row ends at 4 + 25 = 29, so the text box starts 5 pixels below it.
constexpr int kTextTop = 34;
constexpr int kTextHeight = 200;

QFont tahoma(double points) {
  return toolkit::form::font(QStringLiteral("Tahoma"), points);
}

}  // namespace

FormNote& FormNote::instance() {
  if (!g_instance) g_instance = new FormNote;
  return *g_instance;
}

// Members are initialised in the order the header declares them, which also gives the default Tab
// order. Only the first row and rt1 get their places here; layOut places the rest once the window
// has its real size.
FormNote::FormNote()
    : m_label1(addLabel(QStringLiteral("Label1"), QStringLiteral("Text Note:"))),
      m_command1(addButton(QStringLiteral("Command1"), QStringLiteral("Import"),
                           QStringLiteral("Import Note From Text File"))),
      m_command2(addButton(QStringLiteral("Command2"), QStringLiteral("Export"),
                           QStringLiteral("Export Note to A Text File"))),
      m_label3(addLabel(QStringLiteral("Label3"), QStringLiteral("Link to:"))),
      m_combo1(new QComboBox(this)),
      m_rt1(new toolkit::RichTextBox(this)),
      m_label2(addLabel(QStringLiteral("Label2"), QStringLiteral("File Note: "))),
      m_command3(addButton(QStringLiteral("Command3"), QStringLiteral("Import"),
                           QStringLiteral("Import Note 2 From File"))),
      m_command4(addButton(QStringLiteral("Command4"), QStringLiteral("Export"),
                           QStringLiteral("Export Note 2 to A File"))),
      m_rt2(new toolkit::RichTextBox(this)),
      m_command5(addButton(QStringLiteral("Command5"), QStringLiteral("Save"),
                           QStringLiteral("保存文字注解或笔记的修改"))),
      m_command6(addButton(QStringLiteral("Command6"), QStringLiteral("Return"), QString())),
      m_statusBar1(new QStatusBar(this)) {
  setObjectName(QStringLiteral("FormNote"));
  setFont(tahoma(10.5));
  // The size comes first because rt1 below takes its width from width(). At 15 twips to the pixel
  // (96 dpi) this is 747 x 601 pixels.
  resize(platform::ui::twipsToPixels(11205), platform::ui::twipsToPixels(9015));
  m_label1->move(4, 8);
  m_command1->move(90, 4);
  m_command2->move(170, 4);
  m_label3->move(260, 8);
  m_combo1->setObjectName(QStringLiteral("Combo1"));
  m_combo1->setFont(tahoma(9));
  m_combo1->setToolTip(QStringLiteral("可以指定链接到书库中3条其他内容"));
  m_combo1->setGeometry(320, 4, 400, kButtonHeight);
  m_rt1->setObjectName(QStringLiteral("rt1"));
  m_rt1->setGeometry(4, kTextTop, width() - 7, kTextHeight);
  m_rt2->setObjectName(QStringLiteral("rt2"));
  m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
  m_statusBar1->setSizeGripEnabled(false);
  // activated is sent only for a choice by the user, so the setCurrentIndex calls in fillLinks do
  // not open the picker.
  connect(m_combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });
  // textChanged also comes when the program sets the text, so loadNotes has to clear the flag
  // again after filling the box.
  connect(m_rt1, &QTextEdit::textChanged, this, [this] { m_changed = true; });
  connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(m_command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(m_command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(m_command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(m_command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

FormNote::~FormNote() {
  if (g_instance == this) g_instance = nullptr;
  // The viewer goes while the controls it was given still exist; QWidget deletes the child
  // controls later, in its own destructor.
  m_cmedia.reset();
}

// Called from the constructor's initialiser list, when the later members are not yet set, so it
// may use the base class but none of the control members. The window owns the button as its Qt
// parent.
QPushButton* FormNote::addButton(const QString& name, const QString& text, const QString& tip) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->resize(kButtonWidth, kButtonHeight);
  return button;
}

QLabel* FormNote::addLabel(const QString& name, const QString& text) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  toolkit::form::dressLabel(*label, {.font = tahoma(10.5)});
  label->adjustSize();
  return label;
}

// ---- Loading and unloading ----

void FormNote::showEvent(QShowEvent* event) {
  // Show events also arrive when a minimised window is restored; the flag keeps such an event from
  // reloading the notes over unsaved text.
  if (!m_loaded) Form_Load();
  QDialog::showEvent(event);
}

void FormNote::Form_Load() {
  // A window shown again before the release queued by done() has run still holds its old viewer.
  // It must go before m_loaded is set, because releaseViewer does nothing on a loaded window; the
  // queued call then finds m_loaded true and leaves the new viewer alone.
  releaseViewer();
  m_loaded = true;
  const toolkit::MainWindow* main = toolkit::mainForm();
  if (const auto icon = main ? main->icon() : std::nullopt) setWindowIcon(*icon);
  if (cini) {
    cini->setSection(kPositionSection);
    cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
  }
  ModPublic::setStatusBarLook(*m_statusBar1);
  m_cmedia = std::make_unique<CMediaShow>();
  m_cmedia->setForms(this);
  m_cmedia->setRtextbox(m_rt2);
  m_cmedia->setCtlNameID(kViewerInstance);
  m_cmedia->initCls();
  m_cmedia->setCtlOff(nullptr);
  m_cmedia->setDocEditable(false);
  // The viewer gets its rectangle before loadNotes shows a file in it.
  layOut();
  loadNotes();
  for (toolkit::RichTextBox* box : {m_rt1, m_rt2}) {
    box->setBackColor(Modini::textBackColor);
    if (Modini::textFont.color != Modini::kColorNotSet) box->setSelColor(Modini::textFont.color);
  }
}

void FormNote::loadNotes() {
  // Set before anything is read, since fillLinks and all later saves work on m_shownID.
  m_shownID = m_bookID;
  if (!m_cbook) return;
  setWindowTitle(QStringLiteral("VORN") + QStringLiteral("-Note Browser and Edit -- ") +
                 m_cbook->getPPathName(m_bookID, true));
  fillLinks();
  m_rt1->setText(m_cbook->getNode2(m_bookID));
  m_cmedia->setCtlOff(nullptr);
  QByteArray bytes;
  QString gs;
  const qint32 n = m_cbook->getNode1(m_bookID, bytes, gs);
  // A result of 0 or less means there is no file note, and the viewer is left without one.
  if (n > 0 && m_files.isLinked(gs.toLower())) {
    // A link note is opened as the file it is, not followed.
    const QString file = m_files.tmpFileName(gs, QString());
    // The viewer is given the file only when its bytes were really written; otherwise the pane
    // stays empty.
    if (!file.isEmpty() && m_files.saveBinFile(file, bytes) > 0) {
      platform::locations::makeOwnerOnly(file);
      m_cmedia->showfile(file, gs, QString());
    }
  } else if (n > 0) {
    // Written to a folder of its own, as any content shown from a file.
    m_cmedia->showData(bytes, n, gs, QString());
  }
  // Last, because setText above has raised the flag through textChanged.
  m_changed = false;
}

// On a window that is not loaded the id is only kept, and Form_Load reads its notes later. On a
// loaded one the old text is offered for saving first: loadNotes overwrites both the text box and
// m_shownID, after which the edit could no longer be stored under its own id. A refused save
// leaves m_bookID unchanged too.
void FormNote::setBookID(qint32 id) {
  if (!m_loaded) {
    m_bookID = id;
    return;
  }
  // A note whose save failed stays, with its text.
  if (!offerSave()) return;
  m_bookID = id;
  loadNotes();
}

// Closing may come from inside a viewer's own key handling: the viewer and
// its container go once that handling has returned.
void FormNote::done(int result) {
  // A note whose save failed keeps the window open, with its text.
  if (!Form_Unload()) return;
  QDialog::done(result);
  // With this window as the context object, the queued call is dropped if the window is destroyed
  // first.
  QMetaObject::invokeMethod(
      this, [this] { releaseViewer(); }, Qt::QueuedConnection);
}

bool FormNote::Form_Unload() {
  // A window already unloaded passes at once, so a second close neither asks again nor stores the
  // position twice.
  if (!m_loaded) return true;
  if (!offerSave()) return false;
  m_changed = false;
  m_loaded = false;
  if (cini) {
    cini->setSection(kPositionSection);
    cini->SaveFormPosition(this);
  }
  return true;
}

// Acts only on an unloaded window, which makes a late queued call harmless after the window was
// shown again.
void FormNote::releaseViewer() {
  if (m_loaded || !m_cmedia) return;
  QWidget* container = m_cmedia->getControl(QStringLiteral("picture3"));
  // rt2 was handed to the viewer but belongs to this window. It is taken back before the container
  // is deleted, since a Qt parent deletes its children and the next Form_Load needs rt2 again. The
  // container is asked for before the viewer that knows it is gone.
  m_rt2->setParent(this);
  m_rt2->hide();
  m_cmedia.reset();
  delete container;
}

// True means the caller may go on: nothing was changed, the save worked, or the answer was not
// Yes. In the last case the flag is cleared and the edit is given up, so the same text is not
// asked about twice.
bool FormNote::offerSave() {
  if (!m_changed || !m_cbook) return true;
  const int answer = platform::ui::prompter().msgBox(QStringLiteral("Want Save Change?"),
                                                     platform::ui::vbYesNo, QStringLiteral("Note"));
  if (answer == platform::ui::vbYes && !saveTextNote()) return false;
  m_changed = false;
  return true;
}

void FormNote::Command6_Click() {
  close();
}

// ---- Layout ----

void FormNote::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!isMinimized()) layOut();
}

// Stacks the controls from the top down to rt1 and the second button row, and from the bottom up
// to the status bar and Save/Return; the viewer gets what is left. In a window of 747 x 601 with a
// bar 22 high, the second row is at 34 + 200 + 1 = 235, the viewer starts at 261, Save and Return
// are at 601 - 22 - 25 - 2 = 552, and the viewer is 552 - 261 - 1 = 290 high.
void FormNote::layOut() {
  const int top = m_rt1->y() + m_rt1->height() + 1;
  m_command3->move(90, top);
  m_command4->move(170, top);
  m_label2->move(4, top + 4);
  m_rt1->resize(width() - m_rt1->x() - 3, m_rt1->height());
  const int y = top + m_command3->height() + 1;
  const int barHeight = m_statusBar1->sizeHint().height();
  m_statusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
  const int buttonsTop = height() - barHeight - m_command5->height() - 2;
  m_command5->move(width() - 2 * (kButtonWidth + 4), buttonsTop);
  m_command6->move(width() - (kButtonWidth + 4), buttonsTop);
  // Resize events can come while no viewer exists, before loading or after its release.
  if (m_cmedia) m_cmedia->setRect(2, y, width() - 4, buttonsTop - y - 1);
  ModPublic::setFormWallPaper(*this, 0);
}

// ---- Links ----

void FormNote::fillLinks() {
  showStatus(QString());
  m_combo1->clear();
  for (qint16 n = 1; n <= 3; ++n) {
    // Link n stands at index n - 1 and carries its id as item data. An unlinked entry has id 0 and
    // a text such as "Link2"; Combo1_Click tells the two apart by the id, not by the text.
    const qint32 id = m_cbook->getBookLink(m_shownID, n);
    const QString text =
        id != 0 ? m_cbook->getPPathName(id, true) : QStringLiteral("Link") + QString::number(n);
    m_combo1->addItem(text, id);
    m_combo1->setCurrentIndex(n - 1);
  }
}

// Only an answer other than the preset id is stored: a picker closed
// without a choice answers the preset, which would link an empty entry's
// book to itself.
void FormNote::Combo1_Click(int index) {
  showStatus(QString());
  ClassBookPicker* picker = classBookPicker();
  if (!m_cbook || !picker || index < 0) return;
  const qint32 linked = m_combo1->itemData(index).toInt();
  // The picker opens at the linked book, or at the shown one for an empty entry. With book 40
  // shown and an empty entry, start is 40, so an answer of 40 or 0 changes nothing.
  const qint32 start = linked != 0 ? linked : m_shownID;
  const qint32 picked = picker->pick(*m_cbook, start).id;
  if (picked == 0 || picked == start) return;
  const auto slot = static_cast<qint16>(index + 1);
  // The entry is changed only after the store has taken the link, so the list does not show a link
  // that was refused.
  if (!m_cbook->insertBookLink(m_shownID, picked, slot)) {
    showStatus(QStringLiteral("Link Set Failure."));
    return;
  }
  const QString path = m_cbook->getPPathName(picked, true);
  m_combo1->setItemText(index, path);
  m_combo1->setItemData(index, picked);
  m_combo1->setCurrentIndex(index);
  showStatus(QStringLiteral("Link ") + QString::number(slot) + QStringLiteral(" directed to ") +
             path);
}

// ---- The text note ----

void FormNote::Command5_Click() {
  saveTextNote();
}

// A save the store refused keeps the text and the changed flag, and says why.
bool FormNote::saveTextNote() {
  if (!m_cbook) return false;
  if (!m_cbook->insertNode2(m_shownID, m_rt1->Text())) {
    tellFailure(QStringLiteral("Note saving failure: ") + m_cbook->lastError());
    return false;
  }
  m_changed = false;
  return true;
}

void FormNote::tellFailure(const QString& text) {
  showStatus(text);
  platform::ui::prompter().msgBox(text, platform::ui::vbOKOnly | platform::ui::vbExclamation,
                                  QStringLiteral("Note"));
}

void FormNote::Command1_Click() {
  showStatus(QString());
  const QString file =
      m_files.getAfile(m_commonDialog1, kTextTitle, true, ModPublic::lastPath, kTextFilter);
  if (file.isEmpty()) return;
  ModPublic::lastPath = file;
  m_rt1->setText(m_files.loadTxtFileWithConv(file));
  // Set explicitly, so the imported text counts as unsaved; it reaches the store only through Save
  // or the close question.
  m_changed = true;
}

// Written as UTF-8 with CR LF, the file replaced at once.
void FormNote::Command2_Click() {
  showStatus(QString());
  const QString file = m_files.getAfile(m_commonDialog1, kTextTitle, false,
                                        m_files.getFilePathName(ModPublic::lastPath), kTextFilter);
  if (file.isEmpty()) return;
  ModPublic::lastPath = file;
  // An empty note has no bytes to write, so a count of 0 means failure only when there was text.
  if (m_files.saveBinFile(file, m_rt1->Text().toUtf8()) <= 0 && !m_rt1->Text().isEmpty()) {
    tellFailure(QStringLiteral("Text Note saving to File <") + file +
                QStringLiteral("> failure: ") + m_files.lastError());
    return;
  }
  showStatus(QStringLiteral("Text Note Saved to File <") + file + QStringLiteral(">."));
}

// ---- The file note ----

void FormNote::Command3_Click() {
  const QString file =
      m_files.getAfile(m_commonDialog1, kDocTitle, true, ModPublic::lastPath, kDocFilter);
  if (file.isEmpty() || !m_cbook) return;
  ModPublic::lastPath = file;
  const QString gs = m_files.getFileExtName(file).toLower();
  QByteArray bytes;
  m_files.loadBinFile(file, bytes);
  // The file note is stored at once and has no part in m_changed. The viewer then shows the chosen
  // file itself, with no need to read the note back.
  if (m_cbook->insertNode1(m_shownID, bytes, gs)) {
    if (m_cmedia) m_cmedia->showfile(file, gs, QString());
    showStatus(QStringLiteral("File ") + file + QStringLiteral(" saved as Doc Note OK."));
  } else {
    showStatus(QStringLiteral("File ") + file + QStringLiteral(" saved as Doc Note Failure."));
  }
}

void FormNote::Command4_Click() {
  if (!m_cbook) return;
  QByteArray bytes;
  QString gs;
  // Read before the dialog opens, because the note's format makes the filter: "pdf" gives
  // "*.pdf|*.pdf".
  if (m_cbook->getNode1(m_shownID, bytes, gs) <= 0) {
    showStatus(QStringLiteral("No Doc Note Found."));
    return;
  }
  // The dialog offers the note's format and adds it to a bare name; the file
  // written is the one the dialog asked about, never another beside it.
  const QString filter = QStringLiteral("*.") + gs + QStringLiteral("|*.") + gs;
  const QString target = m_files.getAfile(m_commonDialog1, kDocTitle, false,
                                          m_files.getFilePathName(ModPublic::lastPath), filter);
  if (target.isEmpty()) return;
  ModPublic::lastPath = target;
  if (m_files.saveBinFile(target, bytes) > 0) {
    showStatus(QStringLiteral("Doc Note saved to file ") + target + QStringLiteral(" OK."));
  } else {
    tellFailure(QStringLiteral("Doc Note saving to file ") + target + QStringLiteral(" failure: ") +
                m_files.lastError());
  }
}

void FormNote::showStatus(const QString& text) {
  m_statusBar1->showMessage(text);
  // Draws the message now, even when the calling handler goes on working before it returns to the
  // event loop.
  m_statusBar1->repaint();
  platform::ui::pumpMessages();
}

}  // namespace viewers
