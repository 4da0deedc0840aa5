#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// The stored form of a class password: a salted PBKDF2-HMAC-SHA256 verifier
// written as one self-describing text,
//   pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>
// so the password itself is never kept and the iteration count can be raised
// later without breaking files already written.
class PasswdVerifier {
 public:
  // Iterations written into new verifiers.
  static constexpr int kIterations = 100000;

  // A new verifier of `password` with a fresh random 16-byte salt.
  static QByteArray make(const QString& password);
  // True when `stored` is a well-formed verifier (any other bytes, a damaged
  // value or an absurd iteration count, accept nothing).
  static bool isWellFormed(const QByteArray& stored);
  // True when `typed` is the password `stored` was made from; the derived
  // keys are compared in constant time. False for a value that is not a
  // well-formed verifier.
  static bool matches(const QByteArray& stored, const QString& typed);
};

// PBKDF2 with HMAC-SHA256 (RFC 8018): `keyBytes` bytes derived from
// `password` and `salt` in `iterations` rounds.
QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                            int keyBytes);

}  // namespace store
