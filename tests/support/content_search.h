#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/event.h"
#include "store/ctreebook.h"

namespace testsupport {

// Adds the class "Many" below `parent` in the library `file`, holding
// `count` text books "m1", "m2", ... that each contain "needle"; its id, or
// 0 when the library cannot be written.
inline qint32 addNeedleClass(const QString& file, qint32 parent, int count) {
  ctreebook store;
  if (!store.openDB(file, QStringLiteral("tree"), QStringLiteral("nr"))) return 0;
  const qint32 many = store.insertPathBT(QStringLiteral("Many"), parent, 0x10);
  for (int i = 1; i <= count; ++i) {
    if (store.insertText(many, QStringLiteral("m%1").arg(i), QStringLiteral("a needle")) <= 0)
      return 0;
  }
  store.closeDB();
  return many;
}

// Chooses "Search AllDoc" for "needle" in the window's Combo4 as the user
// does; `onBook` runs at each book `store` reads, with its number.
inline void chooseContentSearch(QWidget& window, ctreebook& store,
                                const std::function<void(int)>& onBook) {
  int read = 0;
  const platform::Subscription watch =
      store.showMsg.subscribe([&](qint32, const QString& text, bool&) {
        if (text.startsWith(QStringLiteral("Searching <"))) onBook(++read);
      });
  auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo4"));
  window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("needle"));
  const int index = combo->findText(QStringLiteral("Search AllDoc"));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

}  // namespace testsupport
