#include <gtest/gtest.h>

#include <QByteArray>

#include "store/ctreebook.h"

namespace {

using Scrambler = void (*)(QByteArray&, qint32);

struct Mode {
  int number;
  Scrambler encode;
  Scrambler decode;
};

const Mode kModes[] = {
    {0, ctreebook::encodeNr0, ctreebook::decodeNr0},
    {1, ctreebook::encodeNr1, ctreebook::decodeNr1},
    {2, ctreebook::encodeNr2, ctreebook::decodeNr2},
    {3, ctreebook::encodeNr3, ctreebook::decodeNr3},
    {4, ctreebook::encodeNr4, ctreebook::decodeNr4},
};

QByteArray patternBytes(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return b;
}

// Libraries already on disk were written with these exact bytes: a change of
// any scrambler constant makes their content unreadable.
TEST(Scramblers, StoredImageOfEveryModeNeverChanges) {
  const QByteArray plain = patternBytes(40);
  ASSERT_EQ(plain.toHex(),
            "0b30557a9fc4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186abd0f51a3f6489ae");
  const char* images[] = {
      "0b55301ffaa18c6b563d18c7a28974533ee5c0af8a715c3be6cda897725904e3ceb5907f5a01eccb",
      "0b30557a9fc4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186abd0f51a3f6489ae",
      "38a26920ac56d55400ca41f8f47e2d6c68129990dc860504b03af1a824ae5ddc9842c9400cf6b5f4",
      "b6fa829e6e3ae216166a42ee9e8a62b6d61a027e2edae2b676aac2ee3e0a22d6f6ba829eaefa2216",
      "8630557a35c4e90ef4587da223ec11365a80a5caf114395eb8a8cdf24f3c6186ded0f51aad6489ae",
  };
  for (const Mode& m : kModes) {
    QByteArray b = plain;
    m.encode(b, 1234);
    EXPECT_EQ(b.toHex(), QByteArray(images[m.number])) << "mode " << m.number;
    m.decode(b, 1234);
    EXPECT_EQ(b, plain) << "mode " << m.number;
  }
}

TEST(Scramblers, EveryModeUndoesItselfForAnyLengthAndN) {
  const int sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 255, 256, 4093, 4099, 9000};
  const qint32 ns[] = {0, 1, 3, 256, 4096, 70000, 2147483647};
  for (const Mode& m : kModes) {
    for (int size : sizes) {
      for (qint32 n : ns) {
        const QByteArray plain = patternBytes(size);
        QByteArray b = plain;
        m.encode(b, n);
        EXPECT_EQ(b.size(), plain.size());
        m.decode(b, n);
        EXPECT_EQ(b, plain) << "mode " << m.number << " size " << size << " n " << n;
      }
    }
  }
}

// Which bytes a mode may touch: mode 0 never byte 0, modes 2 and 4 never the
// bytes after the last whole word, mode 4 only the low byte of each word.
TEST(Scramblers, UntouchedBytesStayUntouched) {
  QByteArray one = patternBytes(1);
  ctreebook::encodeNr0(one, 1);
  EXPECT_EQ(one, patternBytes(1));

  const QByteArray plain = patternBytes(4 * 5 + 3);
  QByteArray b0 = plain;
  ctreebook::encodeNr0(b0, static_cast<qint32>(plain.size()));
  EXPECT_EQ(b0[0], plain[0]);
  EXPECT_NE(b0[1], plain[1]);

  for (Scrambler wordMode : {ctreebook::encodeNr2, ctreebook::encodeNr4}) {
    QByteArray three = patternBytes(3);
    wordMode(three, 3);
    EXPECT_EQ(three, patternBytes(3));
    QByteArray b = plain;
    wordMode(b, 99);
    EXPECT_EQ(b.right(3), plain.right(3));
  }

  QByteArray b4 = plain;
  ctreebook::encodeNr4(b4, 99);
  for (int i = 0; i < plain.size(); ++i) {
    if (i % 4 != 0) {
      EXPECT_EQ(b4[i], plain[i]) << "byte " << i;
    }
  }
}

// Only the head of a long content is scrambled: past the pass limit (a byte
// index in modes 0 and 3, a word index in modes 2 and 4) nothing changes.
TEST(Scramblers, PassLimitBoundsTheScrambledHead) {
  struct Case {
    Scrambler encode;
    int lastChangedByte;
  };
  const Case cases[] = {
      {ctreebook::encodeNr0, 4095},
      {ctreebook::encodeNr2, 4 * 1023 + 3},
      {ctreebook::encodeNr3, 4095},
      {ctreebook::encodeNr4, 4 * 1023},
  };
  const QByteArray plain(20000, '\0');
  for (const Case& c : cases) {
    QByteArray b = plain;
    c.encode(b, static_cast<qint32>(plain.size()));
    EXPECT_NE(b[c.lastChangedByte], '\0') << c.lastChangedByte;
    EXPECT_EQ(b.mid(c.lastChangedByte + 1), plain.mid(c.lastChangedByte + 1));
  }
  // Mode 0 also stops at n when the buffer is longer than n.
  QByteArray b = plain;
  ctreebook::encodeNr0(b, 10);
  EXPECT_NE(b[10], '\0');
  EXPECT_EQ(b.mid(11), plain.mid(11));
}

TEST(Scramblers, ReadingWithAnotherLengthInputDoesNotGiveTheContentBack) {
  for (const Mode& m : kModes) {
    if (m.number == 1) continue;
    const QByteArray plain = patternBytes(64);
    QByteArray b = plain;
    m.encode(b, 1000);
    m.decode(b, 2000);
    EXPECT_NE(b, plain) << "mode " << m.number;
  }
}

TEST(Scramblers, DispatchRunsTheModeAndIgnoresUnknownModes) {
  ctreebook book;
  const QByteArray plain = patternBytes(40);
  for (const Mode& m : kModes) {
    QByteArray viaDispatch = plain;
    QByteArray direct = plain;
    book.encodeNr(viaDispatch, 1234, m.number);
    m.encode(direct, 1234);
    EXPECT_EQ(viaDispatch, direct) << "mode " << m.number;
    book.decodeNr(viaDispatch, 1234, m.number);
    EXPECT_EQ(viaDispatch, plain);
  }
  for (qint32 unknown : {5, 7, -2}) {
    QByteArray b = plain;
    book.encodeNr(b, 1234, unknown);
    book.decodeNr(b, 1234, unknown);
    EXPECT_EQ(b, plain) << unknown;
  }
  // With no library open the library's mode reads as 0.
  QByteArray b = plain;
  QByteArray direct = plain;
  book.encodeNr(b, 1234);
  ctreebook::encodeNr0(direct, 1234);
  EXPECT_EQ(b, direct);
}

}  // namespace
