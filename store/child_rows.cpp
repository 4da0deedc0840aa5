#include "store/private/child_rows.h"

#include <vector>

#include "platform/dao/database.h"
#include "platform/dao/sql_name.h"

namespace store::detail {

void forEachChildRow(platform::dao::Database& db, const QString& treeTable, qint32 pid,
                     const QString& columns, const QString& joins,
                     const std::function<void(const QVariantList& row)>& take,
                     const std::function<void()>& between) {
  const QString select = QStringLiteral("SELECT %1 FROM %2 AS t %3 WHERE t.pid = ?")
                             .arg(columns, platform::dao::quoteId(treeTable), joins);
  const QString order = QStringLiteral(" ORDER BY t.id LIMIT %1").arg(kChildRowsPerSlice);
  std::vector<QVariantList> rows = db.selectRows(select + order, {pid});
  const QString next = select + QStringLiteral(" AND t.id > ?") + order;
  for (;;) {
    for (const QVariantList& row : rows) take(row);
    if (rows.size() < static_cast<std::size_t>(kChildRowsPerSlice)) return;
    const QVariant last = rows.back().at(0);
    between();
    rows = db.selectRows(next, {pid, last});
  }
}

}  // namespace store::detail
