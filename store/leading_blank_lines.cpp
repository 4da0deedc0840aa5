// Stripping the blank lines at the start of a text book.

#include "platform/text/encoding.h"
#include "store/ctreebook.h"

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
  const auto call = m_failure.call();
  try {
    QByteArray bytes;
    if (getNR(id, bytes) == 0) return false;
    const QString text = platform::text::decodeAnsi(bytes);
    const QString rest = text.mid(leadingBlankCount(text));
    return putNR(id, platform::text::encodeAnsiLike(bytes, rest));
  } catch (...) {
    m_failure.trap(u"deletePreNullLine");
    return false;
  }
}
