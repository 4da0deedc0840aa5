/*
 * Builds two modal password windows in code on one shared base. A caller sets the title and calls
 * showModal, which resets the answer and enters runModal; that runs activated(), the dialog's own
 * event loop and then unloaded(). The answer travels in a string member, which the button handlers
 * write before they close the window, and not in the dialog's result code. Closing wipes the boxes
 * but leaves that string, so it can still be read afterwards.
 */
#include "toolkit/password_dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "foundation/spaces.h"
#include "toolkit/activation.h"
#include "toolkit/form_basics.h"
#include "toolkit/label_fit.h"
#include "toolkit/mod_public_wallpaper.h"

namespace toolkit {

namespace {

// Form更改口令 returns this word through the same string as a real new password, so Command1_Click has
// to refuse it as typed text.
const QString kCancel = QStringLiteral("cancel");
const QString kOk = QStringLiteral("ok");

QPushButton* addButton(QWidget& form, const QString& name, const QString& text, int left, int top,
                       int width, int height) {
  auto* button = form::addControl<QPushButton>(form, name, left, top, width, height);
  button->setText(text);
  return button;
}

QLabel* addLabel(QWidget& form, const QString& name, const QString& text, int left, int top,
                 int width, int height, const form::LabelLook& look) {
  auto* label = form::addControl<QLabel>(form, name, left, top, width, height);
  form::dressLabel(*label, look);
  label->setText(text);
  return label;
}

}  // namespace

PasswordWindow::PasswordWindow(const QString& name, int widthTwips, int heightTwips) {
  setObjectName(name);
  form::makeToolWindow(*this);
  form::makeFixedDialog(*this);
  form::removeControlBox(*this);
  // Twips are 1440 to an inch, so at 96 pixels to an inch the 6240 by 2790 of Formps come to 416
  // by 186 pixels.
  form::setFixedSizeTwips(*this, widthTwips, heightTwips);
  // Set before the derived constructors add their controls, because Label4 of Form更改口令 takes its
  // look from font().
  setFont(form::font(QStringLiteral("Times New Roman"), 10.5));
}

PasswordWindow::~PasswordWindow() = default;

QLineEdit* PasswordWindow::addMaskedBox(const QString& name, int left, int top, int width,
                                        int height, double points) {
  auto* box = form::addControl<QLineEdit>(*this, name, left, top, width, height);
  box->setFont(form::font(QStringLiteral("Tahoma"), points, true));
  // Shown as "*"; a masked box offers neither copying nor dragging its text.
  box->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk; without this rule the style would choose its own
  // masking character.
  box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  return box;
}

void PasswordWindow::runModal() {
  // A fresh watch for each showing: its first activation is the showing's
  // own, already run below before any key can reach the window.
  delete m_activation;
  m_activation = new Activation(*this);
  // The flag is shared, so that every copy of the handler sees the same one, and a handler that is
  // not mutable can still clear it through the pointer.
  auto first = std::make_shared<bool>(true);
  auto subscription = m_activation->activated.subscribe([this, first] {
    if (*first) {
      *first = false;
      return;
    }
    activated();
  });
  // Run before exec, so that the caption, the label text and the focus are in place when the
  // window appears.
  activated();
  QPointer<PasswordWindow> self(this);
  exec();
  if (!self) return;
  delete m_activation;
  m_activation = nullptr;
  // Runs after accept and reject alike. The handlers have stored the answer by then, so emptying
  // the boxes here loses nothing.
  unloaded();
}

void PasswordWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  form::centreOnScreen(*this);
}

// Accepting these keys without passing them on keeps QDialog from rejecting on Esc and from
// clicking a default button on Enter. The line edit has already emitted returnPressed by the time
// an Enter key gets here, so the boxes' own connections still work. Key_Return is the main key and
// Key_Enter the one on the keypad; both are needed.
void PasswordWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Formps ---------------------------------------------------------------

Formps::Formps() : PasswordWindow(QStringLiteral("Formps"), 6240, 2790) {
  m_label2 = addLabel(*this, QStringLiteral("Label2"), QString(), 150, 120, 5805, 1215,
                      {.font = form::font(QStringLiteral("Tahoma"), 12),
                       .backColor = 0x00FFC0FF,
                       .foreColor = 0x00000000,
                       .singleBorder = true,
                       .wordWrap = true});
  // A COLORREF holds red in its lowest byte, so 0x000000FF is pure red.
  m_label1 =
      addLabel(*this, QStringLiteral("Label1"), QStringLiteral("Password:"), 210, 1500, 1485, 360,
               {.font = form::font(QStringLiteral("Tahoma"), 12, true), .foreColor = 0x000000FF});
  m_text1 = addMaskedBox(QStringLiteral("Text1"), 1710, 1470, 3315, 450, 14.25);
  m_command1 =
      addButton(*this, QStringLiteral("Command1"), QStringLiteral("&OK"), 2070, 2160, 949, 364);
  m_command2 =
      addButton(*this, QStringLiteral("Command2"), QStringLiteral("&Cancel"), 3360, 2190, 949, 364);
  form::fitLabelsToTexts(*this);
  // Because keyPressEvent swallows Enter, this connection is what lets Enter in the box confirm
  // the entry just as the OK button does.
  connect(m_text1, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
  connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

QString Formps::showModal() {
  Form_Load();
  runModal();
  return m_passwd;
}

// Forgets the answer of the previous showing, so leaving the window without a button gives "". It
// also drops any text given to setPasswd before showModal.
void Formps::Form_Load() {
  m_text1->clear();
  m_passwd.clear();
  ModPublic::setFormWallPaper(*this, 0);
}

// Also runs when the user comes back from another window of the program, so a half-typed password
// is discarded then. The title is read here, which means setTitle has to come before showModal to
// be seen at once.
void Formps::activated() {
  m_text1->clear();
  m_text1->setFocus();
  setWindowTitle(QStringLiteral("Please Enter Password"));
  m_label2->setText(m_title);
}

// Nothing typed stays in the window once it is closed.
void Formps::unloaded() {
  m_text1->clear();
}

void Formps::Command1_Click() {
  // Confirming an empty box, or one holding just spaces, gives the same "" as Command2_Click; the
  // answer alone does not tell the two apart.
  m_passwd = foundation::trimSpaces(m_text1->text());
  accept();
}

void Formps::Command2_Click() {
  m_passwd.clear();
  reject();
}

// Form更改口令 ----------------------------------------------------------

Form更改口令::Form更改口令() : PasswordWindow(QString::fromUtf8("Form更改口令"), 6615, 3180) {
  setWindowTitle(QStringLiteral("Change Password"));
  const auto caption = [](platform::ui::ColorRef back) {
    return form::LabelLook{.font = form::font(QStringLiteral("Tahoma"), 11.25),
                           .backColor = back,
                           .foreColor = 0x00000000};
  };
  m_label5 = addLabel(*this, QStringLiteral("Label5"), QString(), 120, 90, 6195, 645,
                      {.font = form::font(QStringLiteral("Tahoma"), 11.25),
                       .backColor = 0x00FFC0FF,
                       .alignment = Qt::AlignHCenter | Qt::AlignTop,
                       .wordWrap = true});
  m_label1 = addLabel(*this, QStringLiteral("Label1"), QStringLiteral("Old password:"), 600, 825,
                      1650, 360, caption(0x00FFC0C0));
  m_text1 = addMaskedBox(QStringLiteral("Text1"), 2460, 825, 3525, 420, 12);
  m_label3 = addLabel(*this, QStringLiteral("Label3"), QStringLiteral("New password:"), 600, 1410,
                      1530, 360, caption(0x00FFFFC0));
  m_text2 = addMaskedBox(QStringLiteral("Text2"), 2460, 1410, 3525, 420, 12);
  m_label2 = addLabel(*this, QStringLiteral("Label2"), QStringLiteral("New Passwd Again:"), 240,
                      1995, 2130, 360, caption(0x00FFFFC0));
  m_text3 = addMaskedBox(QStringLiteral("Text3"), 2460, 1995, 3525, 420, 12);
  m_command1 =
      addButton(*this, QStringLiteral("Command1"), QStringLiteral("&OK"), 2430, 2610, 949, 364);
  m_command2 = addButton(*this, QStringLiteral("Command2"), QStringLiteral("&Cancel"), 3810, 2640,
                         1065, 364);
  // Shows the messages of the failed checks. It reaches from 2805 to 3045 twips down and across
  // nearly the whole width, so it crosses both buttons, which start at 2610 and 2640.
  m_label4 =
      addLabel(*this, QStringLiteral("Label4"), QString(), 240, 2805, 6000, 240, {.font = font()});
  // A label lies beneath the buttons it overlaps, as the window's controls
  // are drawn.
  m_label4->lower();
  form::fitLabelsToTexts(*this);
  // Enter leads through the boxes in order: the first moves on once its text passes the check, the
  // second moves on unchecked, and the third does what OK does.
  connect(m_text1, &QLineEdit::returnPressed, this, [this] { Text1_Enter(); });
  connect(m_text2, &QLineEdit::returnPressed, this, [this] { m_text3->setFocus(); });
  connect(m_text3, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
  connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

QString Form更改口令::showModal() {
  // A close by any other way than the buttons is a cancel.
  m_newpass = kCancel;
  m_label4->clear();
  runModal();
  return m_newpass;
}

// Every return to the window empties all three boxes, while a message in Label4 stays. The
// wallpaper is set again each time too, where Formps sets it once per showing.
void Form更改口令::activated() {
  emptyBoxes();
  m_text1->setFocus();
  setWindowTitle(QStringLiteral("Change Password"));
  m_label5->setText(m_title);
  ModPublic::setFormWallPaper(*this, 0);
}

void Form更改口令::unloaded() {
  emptyBoxes();
  m_label4->clear();
}

void Form更改口令::emptyBoxes() {
  for (QLineEdit* box : {m_text1, m_text2, m_text3}) box->clear();
}

bool Form更改口令::oldPasswordMatches(const QString& typed) const {
  // Calling an empty std::function throws std::bad_function_call, so it is tested first; without a
  // check just the empty text passes.
  return m_oldPasswordMatches ? m_oldPasswordMatches(typed) : typed.isEmpty();
}

// An early check that moves the focus and stores nothing. Command1_Click checks again, since the
// user can reach the other boxes with the mouse or change this one later.
void Form更改口令::Text1_Enter() {
  if (!oldPasswordMatches(foundation::trimSpaces(m_text1->text()))) {
    m_label4->setText(QStringLiteral("The old password isn't correct, Please input again."));
    m_text1->clear();
    m_text1->setFocus();
    return;
  }
  m_text2->setFocus();
}

// The first failed test decides the message, and the window stays open with its boxes as they are.
// With the right old password, "ok" typed twice passes the first two tests and is refused by the
// third, while "OK" is accepted because the comparison minds case. Two empty boxes are accepted as
// well and give "", meaning no password.
void Form更改口令::Command1_Click() {
  const QString typed = m_text2->text();
  if (!oldPasswordMatches(m_text1->text())) {
    m_label4->setText(QStringLiteral("The old password is not correct!"));
  } else if (typed != m_text3->text()) {
    m_label4->setText(QStringLiteral("The new password is not correct!"));
  } else if (typed == kOk || typed == kCancel) {
    // The caller reads these two words as "remove" and "cancelled".
    m_label4->setText(QStringLiteral("The new password can not be ok or cancel!"));
  } else {
    m_newpass = typed;
    accept();
  }
}

void Form更改口令::Command2_Click() {
  m_newpass = kCancel;
  reject();
}

}  // namespace toolkit
