// Stripping the blank lines at the start of a text book.

#include "platform/text/text_reading.h"
#include "store/private/ctreebook_p.h"
#include "store/text_rewrite.h"

namespace {

// Leading line ends, blanks and ideographic spaces; a tab ends them.
qsizetype leadingBlankCount(const QString& text) {
  qsizetype n = 0;
  while (n < text.size()) {
    const char16_t c = text.at(n).unicode();
    if (c != u'\n' && c != u'\r' && c != u' ' && c != u'\u3000') break;
    ++n;
  }
  return n;
}

}  // namespace

bool ctreebook::deletePreNullLine(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    const store::TextRewrite done = store::rewriteStoredText(
        *this, id, [](const QString& text) { return text.mid(leadingBlankCount(text)); });
    if (done == store::TextRewrite::NotKnownText) {
      raiseShowMsg(platform::text::notKnownTextMessage(BTByID(id)));
    }
    return store::holdsChange(done);
  } catch (...) {
    d->m_failure.trap(u"deletePreNullLine");
    return false;
  }
}
