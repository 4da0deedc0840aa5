#pragma once

// The data folder of the import benchmarks: a reproducible folder of mixed
// files (UTF-8 and GB18030 texts, PNG and JPEG pictures, binary files) under
// Chinese names, spread over folders nested three deep. Every byte follows
// from kSeed, the file count and the size class. Small folders (the growth
// runs of a million files) keep texts under 8 KB, binary files under 4 KB
// and pictures under 48 pixels a side, so a million files fit in a few GB.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "foundation/mod_crc32.h"
#include "platform/text/encoding.h"

namespace benchsupport {

constexpr quint64 kSeed = 20261214;
inline const QString kFolderName = QStringLiteral("书库样本");

inline const char* const kWords[] = {"文档", "资料", "笔记", "小说", "历史", "科学",
                                     "图片", "诗词", "报告", "合同", "论文", "手册",
                                     "日记", "课程", "新闻", "档案"};

// Phrases mixed into texts: Chinese and ASCII, so that texts compress about
// as well as real prose does.
inline const char* const kPhrases[] = {
    "春眠不觉晓，处处闻啼鸟。",
    "夜来风雨声，花落知多少。",
    "学而时习之，不亦说乎？",
    "The quick brown fox jumps over the lazy dog. ",
    "第一章 总则\r\n",
    "本合同自双方签字之日起生效。",
    "数据库文件保存在用户的文档目录中。",
    "Chapter 7: Results and discussion. ",
    "温度、湿度与气压的测量结果见表二。",
    "1234567890 ",
    "知识就是力量，时间就是生命。",
    "\r\n",
    "会议纪要：下周一上午九点在三楼会议室讨论年度计划。",
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ",
    "长江、黄河、珠江、淮河、海河。",
    "第二节 实施细则\r\n",
};

class Generator {
 public:
  enum class Sizes { Mixed, Small };

  explicit Generator(int files, Sizes sizes = Sizes::Mixed)
      : m_files(files), m_small(sizes == Sizes::Small), m_random(kSeed) {
    for (const char* phrase : kPhrases) {
      const QString text = QString::fromUtf8(phrase);
      m_utf8.push_back(text.toUtf8());
      m_gb18030.push_back(platform::text::encodeGb18030(text));
    }
    m_levelWidth = std::max(2, int(std::ceil(std::cbrt(files / 24.0))));
  }

  // Writes the folder; answers the CRC-32 of every file by its path
  // relative to the folder's parent ("书库样本/资料01/...").
  QHash<QString, qint32> write(const QString& parent, qint64& totalBytes) {
    QHash<QString, qint32> crcs;
    totalBytes = 0;
    for (int i = 0; i < m_files; ++i) {
      const QString relative = folderOf(i) + QLatin1Char('/') + nameOf(i);
      const QByteArray bytes = contentOf(i);
      const QString full = parent + QLatin1Char('/') + relative;
      QDir().mkpath(QFileInfo(full).path());
      QFile file(full);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", full.toUtf8().constData());
        std::exit(1);
      }
      crcs.insert(relative, Modcrc32::getCRC32(bytes));
      totalBytes += bytes.size();
    }
    return crcs;
  }

 private:
  enum class Kind { Utf8Text, Gb18030Text, Png, Jpeg, Binary };

  Kind kindOf(int i) const {
    switch (i % 20) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        return Kind::Utf8Text;
      case 7:
      case 8:
      case 9:
      case 10:
        return Kind::Gb18030Text;
      case 11:
      case 12:
        return Kind::Png;
      case 13:
      case 14:
        return Kind::Jpeg;
      default:
        return Kind::Binary;
    }
  }

  // Files spread over folders nested three deep; every level holds files.
  QString folderOf(int i) const {
    const int w = m_levelWidth;
    QString path = kFolderName + QLatin1Char('/') + folderName(0, i % w);
    const int depth = 1 + (i / 7) % 3;
    if (depth >= 2) path += QLatin1Char('/') + folderName(1, (i / w) % w);
    if (depth >= 3) path += QLatin1Char('/') + folderName(2, (i / w / w) % w);
    return path;
  }

  static QString folderName(int level, int n) {
    static const char* const kLevelWords[] = {"分类", "专题", "卷"};
    return QString::fromUtf8(kLevelWords[level]) + QString::number(n).rightJustified(2, '0');
  }

  QString nameOf(int i) const {
    static const char* const kExtensions[] = {"txt", "txt", "png", "jpg", "dat"};
    const QString word = QString::fromUtf8(kWords[i % std::size(kWords)]);
    return word + QLatin1Char('_') + QString::number(i) + QLatin1Char('.') +
           QLatin1String(kExtensions[int(kindOf(i))]);
  }

  // 1 KB to `maxBytes`, most of them small: the exponent's third power
  // makes the sizes fall off as in real document folders.
  qint64 sizeOf(qint64 maxBytes) {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
    return qint64(1024.0 * std::pow(double(maxBytes) / 1024.0, u * u * u));
  }

  QByteArray contentOf(int i) {
    switch (kindOf(i)) {
      case Kind::Utf8Text:
        return text(m_utf8, sizeOf(m_small ? 8 << 10 : 1 << 20));
      case Kind::Gb18030Text:
        return text(m_gb18030, sizeOf(m_small ? 8 << 10 : 1 << 20));
      case Kind::Png:
        return picture("PNG");
      case Kind::Jpeg:
        return picture("JPG");
      case Kind::Binary:
        return binary(sizeOf(m_small ? 4 << 10 : 512 << 10));
    }
    return {};
  }

  QByteArray text(const std::vector<QByteArray>& phrases, qint64 size) {
    QByteArray bytes;
    bytes.reserve(size + 256);
    std::uniform_int_distribution<int> pick(0, int(phrases.size()) - 1);
    while (bytes.size() < size) bytes += phrases[pick(m_random)];
    return bytes;
  }

  QByteArray picture(const char* format) {
    std::uniform_int_distribution<int> side(m_small ? 16 : 64, m_small ? 48 : 480);
    QImage image(side(m_random), side(m_random), QImage::Format_RGB32);
    std::uniform_int_distribution<int> channel(0, 255);
    image.fill(QColor(channel(m_random), channel(m_random), channel(m_random)));
    QPainter painter(&image);
    for (int r = 0; r < 12; ++r) {
      std::uniform_int_distribution<int> x(0, image.width()), y(0, image.height());
      painter.fillRect(x(m_random), y(m_random), x(m_random) / 2 + 4, y(m_random) / 2 + 4,
                       QColor(channel(m_random), channel(m_random), channel(m_random)));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
  }

  QByteArray binary(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : bytes) c = char(byte(m_random));
    return bytes;
  }

  int m_files;
  bool m_small;
  std::mt19937_64 m_random;
  std::vector<QByteArray> m_utf8;
  std::vector<QByteArray> m_gb18030;
  int m_levelWidth = 2;
};

}  // namespace benchsupport
