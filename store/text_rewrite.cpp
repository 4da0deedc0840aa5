/*
 * Decodes a book's stored bytes, applies a change and encodes the result back, leaving at the
 * first step that fails, so the single write comes last.
 */
#include "store/text_rewrite.h"

#include <optional>

#include "foundation/cls_str_op.h"
#include "platform/text/text_reading.h"
#include "store/private/ctreebook_p.h"

namespace store {

TextRewrite rewriteStoredText(store::Library& store, qint32 id,
                              const std::function<QString(const QString&)>& change) {
  QByteArray bytes;
  if (store.getNR(id, bytes) <= 0) return TextRewrite::Failed;
  const std::optional<platform::text::TextReading> read = platform::text::readKnownText(bytes);
  if (!read) return TextRewrite::NotKnownText;
  const QString changed = change(read->text);
  // Tested before the comparison, so a text that was empty and stays empty ends as Failed, not
  // Unchanged.
  if (changed.isEmpty()) return TextRewrite::Failed;
  if (changed == read->text) return TextRewrite::Unchanged;
  const std::optional<QByteArray> written = platform::text::encodeLike(*read, changed);
  return written && store.putNR(id, *written) ? TextRewrite::Written : TextRewrite::Failed;
}

TextRewrite replaceInStoredText(store::Library& store, qint32 id, const clsStrOP& rules) {
  // Both checks belong here because rewriteStoredText tests neither format nor lock itself.
  if (store.gsByid(id) != QLatin1String("txt") || store.isLocked(id)) return TextRewrite::Failed;
  return rewriteStoredText(store, id,
                           [&rules](const QString& text) { return rules.replaceAll(text); });
}

}  // namespace store
