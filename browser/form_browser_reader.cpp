#include "browser/form_browser_reader.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "browser/modtree2.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/rich_text_box.h"

namespace browser {

namespace {

constexpr platform::ui::ColorRef kTitleBack = 0xC0C0C0;
constexpr platform::ui::ColorRef kTitleText = 0xFF0000;
constexpr int kPictureButtonWidth = 36;
constexpr int kIconSize = 20;
// The reader opens with these characters selected at its caret.
constexpr int kOpeningSelection = 5;

// The font button's picture: a large "A".
QIcon fontPicture() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font = toolkit::form::font(QStringLiteral("Times New Roman"), 13, true);
  painter.setFont(font);
  painter.setPen(Qt::darkBlue);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("A"));
  return QIcon(pixmap);
}

// The back-colour button's picture: three colour swatches.
QIcon colourPicture() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  const int band = kIconSize / 3;
  for (int i = 0; i < 3; ++i) painter.fillRect(1, 1 + i * band, kIconSize - 2, band, colours[i]);
  painter.setPen(Qt::black);
  painter.drawRect(1, 1, kIconSize - 3, band * 3 - 1);
  return QIcon(pixmap);
}

void makePictureButton(QPushButton& button, const QIcon& picture, const QString& tip) {
  button.setText(QString());
  button.setIcon(picture);
  button.resize(kPictureButtonWidth, button.height());
  button.setToolTip(tip);
}

}  // namespace

FormBook::FormBook(QWidget* owner)
    : m_frame1(new QGroupBox(QStringLiteral("explain"), this)),
      m_text2(new QPlainTextEdit(m_frame1)) {
  // A window of its own, as a parent would keep it from covering the screen,
  // which goes with its owner.
  connect(owner, &QObject::destroyed, this, [this] { delete this; });
  dressControls();
  m_frame1->setObjectName(QStringLiteral("Frame1"));
  m_text2->setObjectName(QStringLiteral("Text2"));
  m_frame1->hide();
  stopRoll();
}

void FormBook::dressControls() {
  toolkit::form::dressLabel(Label1(),
                            {.font = toolkit::form::font(QStringLiteral("Tahoma"), 15.75, true),
                             .backColor = kTitleBack,
                             .foreColor = kTitleText,
                             .alignment = Qt::AlignCenter});
  makePictureButton(Command2(), fontPicture(), QStringLiteral("Select font "));
  makePictureButton(Command3(), colourPicture(), QStringLiteral("Select back color "));
  Command1().setText(QStringLiteral("Scroll"));
  Command1().setToolTip(QStringLiteral("Scrolling the text"));
  Command5().setToolTip(QStringLiteral("go to previous doc"));
  Command6().setToolTip(QStringLiteral("go to next doc"));
  cmdOK().setText(QStringLiteral("Quit"));
  cmdOK().setToolTip(QStringLiteral("close me"));
}

// A text of megabytes is made ready on a worker thread; the caret is placed
// once it is in.
void FormBook::showOpenedText() {
  Label1().setText(m_titleStr);
  rt1().setHeldTextLater(m_buffer, [this] {
    rt1().setSelStart(selstart());
    rt1().setSelLength(kOpeningSelection);
  });
}

// A main window offering no text leaves the reader's as it is.
void FormBook::takeNextText(int n) {
  toolkit::MainWindow* main = toolkit::mainForm();
  if (const std::optional<QString> text = main ? main->showNextNR(n) : std::nullopt) {
    rt1().setText(*text);
  }
}

void FormBook::rollOnToNextText() {
  takeNextText(1);
}

void FormBook::Command5_Click() {
  takeNextText(0);
  rt1().setSelStart(0);
  rt1().setFocus();
}

void FormBook::Command6_Click() {
  takeNextText(1);
  rt1().setSelStart(0);
  rt1().setFocus();
}

// Closed before its text was in, the reader leaves the main window's caret
// where it was.
void FormBook::cmdOK_Click() {
  if (!rt1().textPending()) Modtree2::copyReaderCaret(rt1());
  reject();
}

bool FormBook::selectFont(Modini::fontRec& rec) {
  return Modtree2::selectFont(CommonDialog1(), rec);
}

QString FormBook::backColorTitle() const {
  return QStringLiteral("Please Back Color");
}

void FormBook::done(int result) {
  viewers::FormBook::done(result);
  m_closed = true;
  if (!rolling()) deleteLater();
}

void FormBook::rollsEnded() {
  if (m_closed) deleteLater();
}

}  // namespace browser
