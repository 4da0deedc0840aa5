/*
 * Builds a fixed notice of two labels on SplashForm and changes its message while it is shown. The
 * constructor places and dresses the labels once; later texts arrive through showmsg or the
 * showMessage override, which ends in showmsg.
 */
#include "toolkit/form_show_msg.h"

#include <QLabel>

#include "toolkit/core/custom_resources.h"
#include "toolkit/form_basics.h"

namespace toolkit {

FormShowMsg::FormShowMsg()
    : SplashForm(QStringLiteral("FormShowMsg"), 6945, 4125, platform::ui::ColorRef(0x00000080)) {
  form::placeTwips(*m_label2, 1920, 3330, 2775, 405);
  form::dressLabel(*m_label2, {.font = form::font(QStringLiteral("Tahoma"), 12, true),
                               .foreColor = 0x000000FF,
                               .alignment = Qt::AlignHCenter | Qt::AlignTop});
  form::placeTwips(*m_label1, 570, 1350, 5595, 1785);
  form::dressLabel(*m_label1, {.font = form::font(QStringLiteral("Arial"), 12),
                               .backColor = 0x00FFC0FF,
                               .singleBorder = true,
                               .wordWrap = true});
}

void FormShowMsg::showmsg(const QString& text) {
  m_label1->setText(text);
  // repaint() paints at once instead of queuing an update, so the new text appears even while the
  // caller's long operation keeps the event loop from running.
  m_label1->repaint();
}

void FormShowMsg::drawDecorations() {
  drawResourcePicture(resources::kDecorationPicture, 16, 12, 80, 80);
  // Placed from the right inner edge: 64 pixels wide and starting 90 before it, the picture leaves
  // a gap of 26.
  drawResourcePicture(resources::kSmallDecorationPicture, innerWidth() - 90, 20, 64, 64);
}

void FormShowMsg::showMessage(const QString& message) {
  showmsg(message);
}

}  // namespace toolkit
