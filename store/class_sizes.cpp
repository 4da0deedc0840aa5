#include "store/private/class_sizes.h"

#include "platform/dao/database.h"
#include "platform/dao/sql_name.h"

namespace store::detail {

void forgetClassSizes(platform::dao::Database& db, const QString& treeTable, qint32 id) {
  if (id <= 0) return;
  // UNION, not UNION ALL: an id met again ends the walk.
  db.execute(QStringLiteral("WITH RECURSIVE up(id) AS (SELECT ? UNION SELECT t.pid FROM %1 AS t "
                            "JOIN up ON t.id = up.id WHERE t.pid > 0) "
                            "UPDATE %1 SET size = 0 WHERE id IN up AND path <> 0 AND size <> 0")
                 .arg(platform::dao::quoteId(treeTable)),
             {id});
}

}  // namespace store::detail
