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
    EXPECT_FALSE(PasswdVerifier::isWellFormed(c.stored)) << c.what;
    EXPECT_FALSE(PasswdVerifier::matches(c.stored, QStringLiteral("pw"))) << c.what;
  }
  EXPECT_TRUE(PasswdVerifier::isWellFormed(good));
  EXPECT_TRUE(PasswdVerifier::isWellFormed("pbkdf2-sha256$" +
                                           QByteArray::number(10 * PasswdVerifier::kIterations) +
                                           "$" + salt + "$" + key));
}

TEST(PasswdVerifierTest, HonoursTheIterationCountStoredWithIt) {
  // A verifier written with another count (an older or a newer setting)
  // still checks, because the count travels with it.
  const QByteArray salt("0123456789abcdef");
  const QByteArray key =
      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw", salt, 1000, 32);
  const QByteArray stored = "pbkdf2-sha256$1000$" + salt.toBase64() + "$" + key.toBase64();
  EXPECT_TRUE(PasswdVerifier::matches(stored, QStringLiteral("pw")));
  const QByteArray otherCount = "pbkdf2-sha256$1001$" + salt.toBase64() + "$" + key.toBase64();
  EXPECT_FALSE(PasswdVerifier::matches(otherCount, QStringLiteral("pw")));
}

}  // namespace
