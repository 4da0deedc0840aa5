/*
 * Lays a row of push buttons on a picture box, shows it only for a dictionary and hands the index
 * of a clicked button to the callback given at construction. The constructor makes button 0 alone;
 * makeButtons has to run before showFor, which letters and spaces whatever buttons exist. place
 * follows showFor, since showFor sets the bar's height and shrinks its width to the row.
 */
#include "browser/letter_bar.h"

#include <QPushButton>

#include "foundation/ignoring_failure.h"
#include "platform/window_services/twips.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"

namespace browser {

namespace {

constexpr platform::ui::ColorRef kLetterBarBackColor = 0x00FFFF80;
constexpr int kLetterButtons = 27;
constexpr int kFirstLetterLeft = 10;

}  // namespace

LetterBar::LetterBar(QWidget& surface, std::function<void(int)> clicked)
    : m_bar(new toolkit::PictureBox(&surface)), m_clicked(std::move(clicked)) {
  m_bar->setObjectName(QStringLiteral("PicPYcodeBar"));
  m_bar->setBackColor(kLetterBarBackColor);
  m_bar->hide();
  auto* first = new QPushButton(QStringLiteral("A"), m_bar);
  first->setObjectName(QStringLiteral("ComLetter(0)"));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(12);
  font.setBold(true);
  first->setFont(font);
  first->setGeometry(platform::ui::twipsToPixels(QRect(0, 0, 345, 375)));
  // The handler holds a pointer to this object, so the LetterBar has to stay at its address while
  // its bar can be clicked.
  QObject::connect(first, &QPushButton::clicked, m_bar, [this] { m_clicked(0); });
  m_buttons = {first};
  m_bar->resize(first->size());
}

QString LetterBar::letterOf(int index) {
  // Index 0 gives "A", 25 gives "Z" and 26, the last, gives "*".
  return index == kLetterButtons - 1 ? QStringLiteral("*") : QString(QChar(u'A' + index));
}

void LetterBar::makeButtons() {
  QPushButton* first = m_buttons.value(0);
  // Counting starts at the buttons already there: a first call makes 1 to 26, a second one none.
  for (int index = static_cast<int>(m_buttons.size()); index < kLetterButtons; ++index) {
    auto* button = new QPushButton(m_bar);
    button->setObjectName(QStringLiteral("ComLetter(%1)").arg(index));
    button->setFont(first->font());
    button->setText(first->text());
    button->setGeometry(first->geometry());
    button->show();
    QObject::connect(button, &QPushButton::clicked, m_bar, [this, index] { m_clicked(index); });
    m_buttons.append(button);
  }
}

void LetterBar::showFor(bool dictionary) {
  if (!dictionary) {
    m_bar->hide();
    return;
  }
  int left = kFirstLetterLeft;
  for (int index = 0; index < m_buttons.size(); ++index) {
    QPushButton* button = m_buttons.at(index);
    button->move(left, button->y());
    button->setText(letterOf(index));
    left += button->width();
  }
  QPushButton* last = m_buttons.last();
  m_bar->resize(last->x() + last->width(), last->height());
  m_bar->show();
}

int LetterBar::place(int left, int top, int right, bool dictionary) {
  if (!dictionary) return 0;
  // With `right` left of `left` the bar keeps its old geometry, yet its height is still reported
  // as taken.
  if (right - left >= 0) m_bar->setGeometry(left, top + 1, right - left, m_bar->height());
  foundation::ignoringFailure([this] { ModPublic::setControlWallPaper(*m_bar, 0, 0, 0); });
  return m_bar->height() + 1;
}

}  // namespace browser
