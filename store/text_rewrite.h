#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace store {
class Library;
}  // namespace store
class clsStrOP;

// Rewriting the stored text of a book: every command that changes a text in
// place (replacing, removing blank rows or leading blank lines) reads it by
// platform::text::readKnownText and stores the result in the text's own
// encoding, so bytes the change did not touch stay as they were.
namespace store {

// How a rewrite ended: stored; left as it was because the change changed
// nothing; left because its bytes read cleanly in no known encoding; or
// failed (no content, an empty result, a locked book, a failed write).
enum class TextRewrite { Written, Unchanged, NotKnownText, Failed };

// Reads the stored text of book `id`, hands it to `change` and stores what
// `change` answers. Throws what the store throws.
TextRewrite rewriteStoredText(store::Library& store, qint32 id,
                              const std::function<QString(const QString&)>& change);

// The replacement `rules` apply to book `id`: only a book of format "txt"
// that is not locked, whose bytes would not survive the trip through text
// otherwise. Rules that would make the text grow past their limit throw
// platform::Error and leave the book as it was.
TextRewrite replaceInStoredText(store::Library& store, qint32 id, const clsStrOP& rules);

// True for the ends that leave the book holding the changed text.
inline bool holdsChange(TextRewrite done) {
  return done == TextRewrite::Written || done == TextRewrite::Unchanged;
}

}  // namespace store
