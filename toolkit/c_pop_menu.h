#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>

class QMenu;

namespace toolkit {

// A pop-up menu made from a list of texts, or a submenu of a window's menu
// bar, shown at the mouse pointer. Its entries have the ids 1 to n, the
// position in the menu plus 1. A menu the object made is its own and goes
// with it; a window's submenu is never destroyed by it.
class CPopMenu {
 public:
  CPopMenu() = default;
  ~CPopMenu();
  CPopMenu(const CPopMenu&) = delete;
  CPopMenu& operator=(const CPopMenu&) = delete;

  // The text of the entry chosen last.
  const QString& SelMenuString() const { return m_selMenuString; }

  // Takes the submenu at position `subid` (from 1) of the menu bar of the
  // window `hwnd` (none when there is none there); always 0.
  std::int32_t createFromForm(std::int32_t hwnd, std::int32_t subid);
  // Makes a menu of the first `n` texts: a text that is empty or "-" once
  // trimmed is a separator. Answers the menu's id, or 0 when the list holds
  // fewer than `n` texts; the entries made so far are kept then.
  std::int32_t Create(const QStringList& param, std::int32_t n);
  // The same from every value of the list, as text: only "-" makes a
  // separator, an empty text an empty entry; 0 for a value that has no text.
  std::int32_t create2(const QVariantList& param);

  // Shows the menu at the mouse pointer until an entry is chosen or the menu
  // is dismissed. Answers the chosen entry's id and keeps its text; a menu the
  // object made is then destroyed. Dismissed: 0, and nothing changes.
  std::int32_t Popup();

 private:
  QMenu* startMenu();
  void dropOwnMenu();

  QPointer<QMenu> m_menu;
  bool m_fromWindow = false;
  QString m_selMenuString;
};

}  // namespace toolkit
