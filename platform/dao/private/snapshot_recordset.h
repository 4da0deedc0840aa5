#pragma once

#include <vector>

#include "platform/dao/private/recordset_impl.h"

namespace platform::dao::detail {

// A read-only snapshot: the SELECT runs to the end when the recordset is
// opened (and on requery), so no statement stays open afterwards.
class SnapshotRecordset : public RecordsetImpl {
 public:
  SnapshotRecordset(std::shared_ptr<Connection> connection, QString sql, QVariantList params);

  bool isTableType() const override { return false; }
  QString name() const override { return m_sql; }

  void moveFirst() override;
  void moveLast() override;
  void moveNext() override;
  void movePrevious() override;
  void move(int n, const Bookmark& start) override;
  int recordCount() override { return int(m_rows.size()); }
  Bookmark bookmark() const override;
  void setBookmark(const Bookmark& bookmark) override;
  void requery() override;

  QVariant field(int column) override;
  int columnIndex(const QString& name) const override;
  QStringList fieldNames() const override { return m_names; }

 private:
  void run();
  void placeAt(qint64 position);  // -1 = bof, size = eof

  QString m_sql;
  QVariantList m_params;
  QStringList m_names;
  std::vector<QVariantList> m_rows;
  qint64 m_position = -1;
};

}  // namespace platform::dao::detail
