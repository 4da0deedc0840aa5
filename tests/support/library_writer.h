/*
 * Builds a book library file for a test through one ctreebook, which stays open from the
 * constructor to the destructor. Classes and books go in through the same store that store()
 * exposes, so a test can mix both.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "store/ctreebook.h"

namespace testsupport {

// A library written through the store: rows added in order, so their ids
// are 2, 3, ... as listed.
class LibraryWriter {
 public:
  // The file is created first and then opened under the same two names. A failed EXPECT marks the
  // test failed but lets it run on.
  explicit LibraryWriter(const QString& path) {
    EXPECT_TRUE(m_store.createBookMDB(path, QStringLiteral("tree"), QStringLiteral("nr")));
    EXPECT_TRUE(m_store.openDB(path, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  ~LibraryWriter() { m_store.closeDB(); }
  LibraryWriter(const LibraryWriter&) = delete;
  LibraryWriter& operator=(const LibraryWriter&) = delete;

  qint32 addClass(qint32 pid, const QString& title) {
    return m_store.insertPathBT(title, pid, 0x10);
  }
  qint32 addBook(qint32 pid, const QString& title, const QByteArray& bytes,
                 const QString& format = QStringLiteral("txt")) {
    return m_store.insertOrUpdateBin(pid, title, bytes, static_cast<qint32>(bytes.size()), format);
  }
  // Note the order: putPasswd takes the password before the id.
  void protect(qint32 id, const QString& password) { EXPECT_TRUE(m_store.putPasswd(password, id)); }
  ctreebook& store() { return m_store; }

 private:
  ctreebook m_store;
};

}  // namespace testsupport
