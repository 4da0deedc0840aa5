#pragma once

#include <QString>
#include <vector>

#include "store/search_hit.h"

namespace platform::ui {
class ListControl;
}  // namespace platform::ui

namespace store {

// Searching titles, pinyin codes and books' content; the hits come back as
// values, or listed in a window's list view.
class Searches {
 public:
  virtual ~Searches() = default;

  // Titles holding `key1` as a literal text, letter case ignored: classes
  // when `searchForPath`, else books, in the order of the table. What lies
  // under a locked class is left out and reported (lockedLeftOut).
  virtual std::vector<store::SearchHit> searchTitles(const QString& key1, bool searchForPath) = 0;

  // Rows whose pinyin code holds `key1`, compared as the title search does.
  virtual std::vector<store::SearchHit> searchPinyin(const QString& key1) = 0;

  // Books under class `id` (of format `gs`, all when empty) whose content
  // holds `key1`'s UTF-8 or GB18030 bytes, case-sensitive, depth first. Each
  // book read raises "Searching <title>......" and is a step of the
  // progress sink; requestStop ends the search after that book, with the
  // hits so far.
  virtual std::vector<store::SearchHit> searchContent(const QString& key1, qint32 id,
                                                      const QString& gs = QString()) = 0;

  // searchTitles listed in `lvw` (store::prepareSearchList, then
  // store::listSearchHits). The number of hits listed.
  virtual qint32 searchKeyToLVW(const QString& key1, platform::ui::ListControl& lvw,
                                bool searchForPath) = 0;

  // searchPinyin listed in `lvw`.
  virtual qint32 searchPYCodeToLVW(const QString& key1, platform::ui::ListControl& lvw) = 0;

  // searchContent listed in `lvw`; an `id` of 0 leaves the list alone.
  virtual qint32 searchKeyToLVWNR(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                                  const QString& gs = QString()) = 0;

  // searchContent listed in `lvw` from position `idx` + 1; `idx` comes back
  // at the last item listed.
  virtual qint32 searchKeyToLVWNR2(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                                   const QString& gs, qint32& idx) = 0;

  // Text reports of the title search for classes and for books.
  virtual QString searchKeyPath(const QString& key1) = 0;
  virtual QString searchKeyNR(const QString& key1) = 0;
};

}  // namespace store
