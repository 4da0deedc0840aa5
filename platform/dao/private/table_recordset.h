#pragma once

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dao/private/recordset_impl.h"
#include "platform/dao/private/schema.h"

namespace platform::dao::detail {

// A table-type recordset. The position is a keyset: the current row's rowid
// and its key values in the current index. Every move asks SQLite for the
// neighbouring key, so nothing stays open between calls, rows written by
// other connections are seen, and a deleted current row still has a place
// to move on from.
class TableRecordset : public RecordsetImpl {
 public:
  TableRecordset(std::shared_ptr<Connection> connection, std::shared_ptr<const TableInfo> info);

  bool isTableType() const override { return true; }
  QString name() const override { return m_info->name; }

  void setIndex(const QString& indexName) override;
  QString index() const override;
  void seek(const QString& comparison, const QVariantList& keys) override;

  void moveFirst() override;
  void moveLast() override;
  void moveNext() override;
  void movePrevious() override;
  void move(int n, const Bookmark& start) override;
  int recordCount() override;
  Bookmark bookmark() const override;
  void setBookmark(const Bookmark& bookmark) override;
  void requery() override;

  void addNew() override;
  void edit() override;
  void update() override;
  void cancelUpdate() override;
  EditMode editMode() const override { return m_mode; }
  void deleteRow() override;
  qint64 lastInsertId() const override { return m_lastInsertId; }
  Bookmark lastModified() const override { return m_lastModified; }

  QVariant field(int column) override;
  void setField(int column, const QVariant& value) override;
  int columnIndex(const QString& name) const override { return m_info->columnIndex(name); }
  QStringList fieldNames() const override;
  Field fieldDef(int column) const override { return m_info->columns[column].def; }

 private:
  enum class Place { None, Row, Deleted };
  struct Found {
    qint64 rowid = 0;
    QVariantList keys;
    std::vector<std::optional<StoredValue>> row;  // every column but bytes
  };

  // The SQL text under `key`, made by `make` the first time it is asked for
  // (a seek, a move or a write is asked many times over with the same text).
  // Texts that depend on the index are forgotten when it changes.
  const QString& sqlText(const QString& key, const std::function<QString()>& make);

  const std::vector<int>& keyColumns() const;
  // The rowid, the key columns, then every column but bytes: a row is read
  // with the step that finds it.
  QString keySelectList() const;
  QString orderBy(bool descending) const;
  std::optional<Found> fetchOne(const QString& sql, const QVariantList& params);
  // The row `count` steps after (before) the current key, or none.
  std::optional<Found> neighbour(bool forward, int count);
  std::optional<Found> nextByRowValue(int count);
  int rangeSize(const QString& where, const QVariantList& params, int limit);
  std::optional<Found> edgeRow(bool last);
  std::optional<Found> rowById(qint64 rowid);

  void placeOn(const Found& found);
  void placeBeyond(bool forward);  // eof (forward) or bof
  void placeEdge(bool last);
  void dropPending();
  const StoredValue& currentValue(int column);
  void loadRow();
  void checkRules(int column, const StoredValue& value) const;
  void insertPending();
  void updatePending();

  std::shared_ptr<const TableInfo> m_info;
  int m_index = -1;
  Place m_place = Place::None;
  qint64 m_rowid = 0;
  QVariantList m_keys;

  bool m_rowLoaded = false;
  std::vector<std::optional<StoredValue>> m_row;  // columns read so far

  EditMode m_mode = EditMode::None;
  std::vector<std::optional<StoredValue>> m_buffer;  // pending values
  std::vector<bool> m_dirty;

  qint64 m_lastInsertId = 0;
  Bookmark m_lastModified;

  QHash<QString, QString> m_sqlTexts;
};

}  // namespace platform::dao::detail
