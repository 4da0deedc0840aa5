#include "store/passwd_verifier.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <optional>

namespace store {

namespace {

const QByteArray kScheme = QByteArrayLiteral("pbkdf2-sha256");
constexpr char kSeparator = '$';
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count above ten times the one written would stall the window
// thread for seconds at each try: a damaged or hostile file, not a verifier
// this system wrote.
constexpr int kMaxIterations = 10 * PasswdVerifier::kIterations;

struct Parsed {
  int iterations = 0;
  QByteArray salt;
  QByteArray key;
};

QByteArray deriveKey(const QString& password, const QByteArray& salt, int iterations) {
  return pbkdf2HmacSha256(password.toUtf8(), salt, iterations, kKeyBytes);
}

// Block `index` (from 1) of PBKDF2: U1 = HMAC(salt || index), Ui = HMAC(Ui-1),
// their exclusive or. The HMAC keeps the password as its key across resets,
// so each round hashes only its 32 bytes.
QByteArray pbkdf2Block(QMessageAuthenticationCode& hmac, const QByteArray& salt, quint32 index,
                       int iterations) {
  const quint32 bigEndianIndex = qToBigEndian(index);
  hmac.reset();
  hmac.addData(salt);
  hmac.addData(reinterpret_cast<const char*>(&bigEndianIndex), sizeof(bigEndianIndex));
  QByteArray round = hmac.result();
  QByteArray block = round;
  for (int i = 1; i < iterations; ++i) {
    hmac.reset();
    hmac.addData(round);
    round = hmac.result();
    std::transform(block.cbegin(), block.cend(), round.cbegin(), block.begin(),
                   std::bit_xor<char>());
  }
  return block;
}

std::optional<QByteArray> fromBase64(const QByteArray& text) {
  auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

std::optional<Parsed> parse(const QByteArray& stored) {
  const QList<QByteArray> parts = stored.split(kSeparator);
  if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
  bool ok = false;
  Parsed parsed;
  parsed.iterations = parts[1].toInt(&ok);
  if (!ok || parsed.iterations < 1 || parsed.iterations > kMaxIterations) return std::nullopt;
  const auto salt = fromBase64(parts[2]);
  const auto key = fromBase64(parts[3]);
  if (!salt || salt->size() < kSaltBytes || !key || key->size() != kKeyBytes) return std::nullopt;
  parsed.salt = *salt;
  parsed.key = *key;
  return parsed;
}

// Every byte is looked at whatever the earlier ones held, so the time taken
// tells nothing about how much of a guess was right.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                            int keyBytes) {
  QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
  QByteArray key;
  for (quint32 index = 1; key.size() < keyBytes; ++index)
    key += pbkdf2Block(hmac, salt, index, iterations);
  key.truncate(keyBytes);
  return key;
}

QByteArray PasswdVerifier::make(const QString& password) {
  quint32 words[kSaltBytes / sizeof(quint32)];
  QRandomGenerator::system()->fillRange(words);
  const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
  const QByteArray key = deriveKey(password, salt, kIterations);
  return kScheme + kSeparator + QByteArray::number(kIterations) + kSeparator + salt.toBase64() +
         kSeparator + key.toBase64();
}

bool PasswdVerifier::isWellFormed(const QByteArray& stored) {
  return parse(stored).has_value();
}

bool PasswdVerifier::matches(const QByteArray& stored, const QString& typed) {
  const auto parsed = parse(stored);
  if (!parsed) return false;
  return equalInConstantTime(deriveKey(typed, parsed->salt, parsed->iterations), parsed->key);
}

}  // namespace store
