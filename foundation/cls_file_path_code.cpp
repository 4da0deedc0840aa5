#include <QRegularExpression>

#include "foundation/cls_file_path.h"
#include "platform/text/encoding.h"
#include "platform/window_services/random.h"

namespace {

// The symbols of coded texts: the printable ASCII characters in an order of
// our own. A symbol is written as its character code in four decimal digits.
constexpr char kAlphabet[] =
    R"ALPHA(EDiby`TSFK]BmqQO!;#I&w2@>'^"_vR7f{1CdaA-kWNh[\|Y94e3JV~XsP}MZ=5p:<tlrn.x)8Uczjo/0$u(gG+6?%*LH,)ALPHA";
constexpr int kSymbols = sizeof(kAlphabet) - 1;
// Each byte is coded with a fresh random key below this bound; key and byte
// together stay below kSymbols * kSymbols, so two symbols carry them.
constexpr int kKeys = kSymbols * kSymbols / 256;
constexpr int kDigitsPerSymbol = 4;
constexpr int kDigitsPerByte = 2 * kDigitsPerSymbol;
// The mask encodeL combines every element with.
constexpr unsigned kArrayMask = 0x5A3C96E1u;

static_assert(kSymbols == 94, "every printable ASCII character but the blank, once");

// The key also varies the byte itself, so equal bytes never show one pattern.
int keyMask(int key) {
  return (key * 73 + 41) & 0xFF;
}

int symbolIndex(int code) {
  if (code <= 0 || code > 127) return -1;
  const char* found = std::char_traits<char>::find(kAlphabet, kSymbols, static_cast<char>(code));
  return found ? static_cast<int>(found - kAlphabet) : -1;
}

QString symbolDigits(int index) {
  return QStringLiteral("%1").arg(static_cast<int>(static_cast<unsigned char>(kAlphabet[index])),
                                  kDigitsPerSymbol, 10, QChar(u'0'));
}

}  // namespace

QString clsFilePath::Encode(const QString& s) const {
  QString coded;
  for (const char byte : platform::text::encodeAnsi(s)) {
    const int key = static_cast<int>(platform::ui::Random::between(0, kKeys - 1));
    const int value = key * 256 + (static_cast<unsigned char>(byte) ^ keyMask(key));
    coded += symbolDigits(value / kSymbols) + symbolDigits(value % kSymbols);
  }
  return coded;
}

QString clsFilePath::Decode(const QString& ss) const {
  static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]*$"));
  if (ss.size() % kDigitsPerByte != 0 || !digitsOnly.match(ss).hasMatch()) return {};
  QByteArray bytes;
  for (qsizetype i = 0; i < ss.size(); i += kDigitsPerByte) {
    const int high = symbolIndex(ss.mid(i, kDigitsPerSymbol).toInt());
    const int low = symbolIndex(ss.mid(i + kDigitsPerSymbol, kDigitsPerSymbol).toInt());
    if (high < 0 || low < 0) return {};
    const int value = high * kSymbols + low;
    const int key = value / 256;
    if (key >= kKeys) return {};
    bytes += static_cast<char>((value % 256) ^ keyMask(key));
  }
  return platform::text::decodeAnsi(bytes);
}

bool clsFilePath::encodeL(std::vector<int>& a) const {
  if (a.empty()) return false;
  for (int& element : a) element = static_cast<int>(static_cast<unsigned>(element) ^ kArrayMask);
  return true;
}
