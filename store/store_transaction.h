#pragma once

#include "platform/dao/database.h"

namespace store {

// One logical change of the library that writes several rows: begun on
// construction, kept by commit(), rolled back when left without a commit (an
// error thrown out of the writing code), so a failure leaves none of its rows.
class Transaction {
 public:
  explicit Transaction(platform::dao::Database& db) : m_db(db) { m_db.beginTrans(); }
  ~Transaction() {
    if (m_open) {
      try {
        m_db.rollback();
      } catch (...) {
        // The connection is gone; there is nothing left to undo.
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit() {
    m_db.commitTrans();
    m_open = false;
  }

 private:
  platform::dao::Database& m_db;
  bool m_open = true;
};

}  // namespace store
