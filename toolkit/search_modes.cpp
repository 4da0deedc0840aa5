/*
 * Fills the search-mode box and puts the result list into the state a new search starts from; the
 * two functions share no state.
 */
#include "toolkit/search_modes.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>

#include "toolkit/report_list_view.h"

namespace toolkit {

void fillSearchModes(QComboBox& box, bool dictionary) {
  box.clear();
  box.addItem(QStringLiteral("Search Title"));
  box.addItem(QStringLiteral("Search Class"));
  // This optional row comes third and shifts the ones after it: "Search TextDoc" has index 2
  // without it and 3 with it.
  if (dictionary) box.addItem(QStringLiteral("Search PinYin First Code"));
  box.addItem(QStringLiteral("Search TextDoc"));
  box.addItem(QStringLiteral("Search AllDoc"));
  box.setCurrentText(QStringLiteral("Search Title"));
}

void startSearchList(ReportListView& list, const QString& key, KeyedIconList* smallIcons,
                     KeyedIconList* icons, const std::function<void()>& between) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(key);
  list.hide();
  list.setSmallIcons(smallIcons);
  list.setIcons(icons);
  list.clearInSteps(between);
}

}  // namespace toolkit
