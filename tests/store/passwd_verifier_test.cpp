/*
 * Tests password verifiers, which are texts of four fields joined by "$": scheme, iteration count,
 * salt and key, the last two in base64. A check derives a key from the offered password with the
 * stored salt and count and compares it with the stored key, so the verifier alone is enough to
 * test a password. The later tests compare the key derivation itself with published vectors and
 * with Qt's own implementation.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>

#include "store/passwd_verifier.h"

using store::PasswdVerifier;

namespace {

TEST(PasswdVerifierTest, AcceptsOnlyTheExactPassword) {
  const QByteArray verifier = PasswdVerifier::make(QStringLiteral("Lotus 莲花"));
  EXPECT_TRUE(PasswdVerifier::matches(verifier, QStringLiteral("Lotus 莲花")));
  // The wrong passwords differ by letter case, a trailing space, a missing part and being empty,
  // so neither trimming nor case folding may happen before the check.
  for (const QString& wrong : {QStringLiteral("lotus 莲花"), QStringLiteral("Lotus 莲花 "),
                               QStringLiteral("Lotus"), QString()}) {
    EXPECT_FALSE(PasswdVerifier::matches(verifier, wrong)) << wrong.toStdString();
  }
}

TEST(PasswdVerifierTest, IsSelfDescribingSaltedAndHoldsNoPassword) {
  const QByteArray first = PasswdVerifier::make(QStringLiteral("secret"));
  const QByteArray second = PasswdVerifier::make(QStringLiteral("secret"));
  EXPECT_TRUE(
      first.startsWith("pbkdf2-sha256$" + QByteArray::number(PasswdVerifier::kIterations) + "$"));
  // Equal passwords must give different texts, so two verifiers can't be compared with each other;
  // only matches can tell whether a password fits.
  EXPECT_NE(first, second) << "each verifier has its own salt";
  EXPECT_FALSE(first.contains("secret"));
  EXPECT_TRUE(PasswdVerifier::matches(second, QStringLiteral("secret")));
}

TEST(PasswdVerifierTest, TheEmptyPasswordHasAVerifierToo) {
  const QByteArray verifier = PasswdVerifier::make(QString());
  EXPECT_TRUE(PasswdVerifier::matches(verifier, QString()));
  EXPECT_FALSE(PasswdVerifier::matches(verifier, QStringLiteral(" ")));
}

TEST(PasswdVerifierTest, AnythingButAWellFormedVerifierAcceptsNothing) {
  const QByteArray good = PasswdVerifier::make(QStringLiteral("pw"));
  // Splitting at "$" gives the scheme at 0, the count at 1, the salt at 2 and the key at 3. The
  // cases below reuse the valid salt and key, so that mostly one field at a time is wrong.
  const QList<QByteArray> parts = good.split('$');
  const QByteArray salt = parts[2];
  const QByteArray key = parts[3];
  const struct {
    const char* what;
    QByteArray stored;
  } cases[] = {
      {"empty", QByteArray()},
      {"digits of an older coded text", "1234567812345678"},
      {"the password itself", "pw"},
      {"another scheme", "pbkdf2-sha1$1000$" + salt + "$" + key},
      {"no iterations", "pbkdf2-sha256$0$" + salt + "$" + key},
      {"an absurd iteration count", "pbkdf2-sha256$2000000000$" + salt + "$" + key},
      {"more than ten times the count written",
       "pbkdf2-sha256$" + QByteArray::number(10 * PasswdVerifier::kIterations + 1) + "$" + salt +
           "$" + key},
      {"iterations not a number", "pbkdf2-sha256$many$" + salt + "$" + key},
      {"salt too short", "pbkdf2-sha256$1000$" + QByteArray("c2FsdA==") + "$" + key},
      {"key cut short", "pbkdf2-sha256$1000$" + salt + "$" + key.left(20)},
      {"broken base64", "pbkdf2-sha256$1000$" + salt + "$" + key.left(40) + "!!!!"},
      {"a field too many", good + "$x"},
  };
  for (const auto& c : cases) {
    // Both functions are asked because a changed count or a shortened key would fail to match
    // anyway; only isWellFormed shows that the form itself is refused. The password offered is the
    // one the good verifier was made from.
    EXPECT_FALSE(PasswdVerifier::isWellFormed(c.stored)) << c.what;
    EXPECT_FALSE(PasswdVerifier::matches(c.stored, QStringLiteral("pw"))) << c.what;
  }
  EXPECT_TRUE(PasswdVerifier::isWellFormed(good));
  // The upper limit is inclusive: ten times kIterations is accepted here, while one more is
  // refused in the cases above. Only the form is checked, since the key was derived with
  // kIterations and would not match under this count.
  EXPECT_TRUE(PasswdVerifier::isWellFormed("pbkdf2-sha256$" +
                                           QByteArray::number(10 * PasswdVerifier::kIterations) +
                                           "$" + salt + "$" + key));
}

TEST(PasswdVerifierTest, HonoursTheIterationCountStoredWithIt) {
  // A verifier written with another count (an older or a newer setting)
  // still checks, because the count travels with it.
  const QByteArray salt("0123456789abcdef");
  // The key is derived by Qt with 1000 rounds and 32 bytes, independently of make, so the stored
  // text has a count of the test's own choosing.
  const QByteArray key =
      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw", salt, 1000, 32);
  const QByteArray stored = "pbkdf2-sha256$1000$" + salt.toBase64() + "$" + key.toBase64();
  EXPECT_TRUE(PasswdVerifier::matches(stored, QStringLiteral("pw")));
  // Salt and key stay the same and only the count moves from 1000 to 1001. One extra round gives a
  // different key, which proves that the stored count is really used.
  const QByteArray otherCount = "pbkdf2-sha256$1001$" + salt.toBase64() + "$" + key.toBase64();
  EXPECT_FALSE(PasswdVerifier::matches(otherCount, QStringLiteral("pw")));
}

TEST(Pbkdf2HmacSha256Test, GivesThePublishedVectors) {
  struct Case {
    QByteArray password;
    QByteArray salt;
    int iterations;
    QByteArray hexKey;
  };
  const Case cases[] = {
      // RFC 7914, section 11: two blocks.
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      // The longer inputs of RFC 6070's set, with SHA-256: a key cut within
      // its second block.
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
  };
  for (const Case& c : cases) {
    // The expected key also sets the length asked for: 128 hex digits are 64 bytes, two full
    // SHA-256 blocks of 32, and 80 digits are 40 bytes, one block and 8 bytes of the next.
    const QByteArray expected = QByteArray::fromHex(c.hexKey);
    EXPECT_EQ(
        store::pbkdf2HmacSha256(c.password, c.salt, c.iterations, int(expected.size())).toHex(),
        c.hexKey)
        << c.password.toStdString();
  }
}

TEST(Pbkdf2HmacSha256Test, AgreesWithQtsDigestor) {
  const QByteArray password = QStringLiteral("Lotus 莲花").toUtf8();
  const QByteArray salt("0123456789abcdef");
  for (const int iterations : {1, 2, 1000}) {
    // The lengths sit around the 32-byte block: 1 cuts the first block, 32 fills it, 33 needs one
    // byte of a second, and 100 takes three full blocks and 4 bytes of a fourth.
    for (const int keyBytes : {1, 32, 33, 100}) {
      EXPECT_EQ(store::pbkdf2HmacSha256(password, salt, iterations, keyBytes),
                QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt,
                                                   iterations, keyBytes))
          << iterations << " rounds, " << keyBytes << " bytes";
    }
  }
  // A verifier made here checks with the key Qt derives from its salt.
  const QByteArray stored = PasswdVerifier::make(QStringLiteral("pw"));
  // Base64 has no "$" in its alphabet, so the split gives exactly four parts. The size is asserted
  // before parts 2 and 3 are read, as an index past the end of a QList is invalid.
  const QList<QByteArray> parts = stored.split('$');
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(QByteArray::fromBase64(parts[3]),
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw",
                                               QByteArray::fromBase64(parts[2]),
                                               PasswdVerifier::kIterations, 32));
}

}  // namespace
