// Times the built-in pictures, each on its first request (drawing and
// encoding), and checks each against its target. Qt's image-format plugins
// are loaded first and timed apart: a program pays that once, with its
// first picture of any kind.
//
//   resources_bench [--sheet FILE.png]
//
// prints one line per kind of picture ("name: count, median, slowest")
// and one line per picture that misses its target; with --sheet, writes a
// contact sheet of every picture and icon to FILE.png.

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "foundation/mod_public_random.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/ico_format.h"
#include "toolkit/core/icon_resources.h"

namespace {

using toolkit::resources::customResource;

// One group of pictures held to a common time limit; report() prints one summary line for it, and
// the sheet gives it one heading.
struct Kind {
  const char* name;
  QList<int> ids;
  // A picture has to stay below this: a time equal to the target already counts as a miss in
  // report().
  double targetMs;
};

// Consecutive ids from `first`: range(211, 9) gives 211 to 219. A count of zero gives an empty
// list.
QList<int> range(int first, int count) {
  QList<int> ids;
  for (int id = first; id < first + count; ++id) ids.append(id);
  return ids;
}

QList<Kind> kinds() {
  using namespace ModPublic;
  // The window pictures are 200, 201 and 211 to 219, eleven in all; 220 and 221 follow directly
  // but are reported apart as decorations.
  return {{"backgrounds", range(kFirstWallPaperID, kWallPaperCount), 10},
          {"textures", range(kFirstSmallPicID, kSmallPicCount), 10},
          {"window pictures", QList<int>{200, 201} + range(211, 9), 50},
          {"decorations", {220, 221}, 50}};
}

// One measured request. The image is kept so that the sheet can draw it without asking for the
// resource again.
struct Timed {
  int id;
  double ms;
  QImage image;
};

// Asks for every id of `kind` once, timing the first request.
QList<Timed> timeKind(const Kind& kind) {
  QList<Timed> timed;
  for (int id : kind.ids) {
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> bytes = customResource(id);
    // The clock is read before QImage::fromData below, so decoding for the sheet is not part of
    // the time.
    const double ms = clock.nsecsElapsed() / 1e6;
    // An id without a resource is named and left out, so the count report() prints can be lower
    // than the number of ids asked for.
    if (!bytes) {
      std::printf("  %d: no resource\n", id);
      continue;
    }
    timed.append({id, ms, QImage::fromData(*bytes)});
  }
  return timed;
}

void report(const Kind& kind, const QList<Timed>& timed) {
  // Both the median and the slowest entry need at least one element.
  if (timed.isEmpty()) return;
  QList<double> ms;
  for (const Timed& t : timed) ms.append(t.ms);
  // Sorts a copy of the times, so `timed` keeps its id order for the misses and the sheet. With an
  // even count the median is the upper of the two middle values: for two pictures it is the slower
  // one.
  std::sort(ms.begin(), ms.end());
  const auto slowest = std::max_element(timed.begin(), timed.end(),
                                        [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
  std::printf("%s: %lld made, median %.2f ms, slowest %.2f ms (id %d, %dx%d), target %.0f ms\n",
              kind.name, static_cast<long long>(timed.size()), ms.at(ms.size() / 2), slowest->ms,
              slowest->id, slowest->image.width(), slowest->image.height(), kind.targetMs);
  for (const Timed& t : timed) {
    if (t.ms >= kind.targetMs) std::printf("  missed: %d took %.2f ms\n", t.id, t.ms);
  }
}

// The contact sheet: every picture scaled into a cell with its id below,
// kind after kind, then the icons at their own sizes.
class Sheet {
 public:
  void addHeading(const QString& text) { m_items.append({QImage(), text, true}); }
  void add(const QImage& image, const QString& label) { m_items.append({image, label, false}); }

  // Runs layout() twice with the same measures, because the image needs its height before a
  // painter can open on it.
  QImage render() const {
    constexpr int kWidth = 1600, kCell = 136, kLabel = 16, kHeading = 28;
    // First pass finds the height; the second draws.
    QImage sheet(kWidth, layout(kWidth, kCell, kLabel, kHeading, nullptr), QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 247));
    QPainter p(&sheet);
    layout(kWidth, kCell, kLabel, kHeading, &p);
    return sheet;
  }

 private:
  struct Item {
    QImage image;
    QString label;
    bool heading;
  };

  // Places the items from left to right in rows and returns the total height. With a null `p` it
  // only measures. Everything that moves x, y or rowHeight has to stay outside the `if (p)`
  // blocks, or the two passes would disagree and the drawing would not fit the image.
  int layout(int width, int cell, int label, int heading, QPainter* p) const {
    int x = 0, y = 0, rowHeight = 0;
    for (const Item& item : m_items) {
      if (item.heading) {
        // A heading closes the row before it; the gap of 8 is added only when that row holds a
        // picture.
        y += rowHeight + (x > 0 ? 8 : 0);
        x = 0;
        rowHeight = 0;
        if (p) {
          p->setPen(Qt::black);
          p->setFont(QFont(QStringLiteral("Sans"), 12, QFont::Bold));
          p->drawText(QRect(8, y, width, heading), Qt::AlignVCenter, item.label);
        }
        y += heading;
        continue;
      }
      // Large pictures take a wider cell.
      const int w = item.image.width() > 600 ? cell * 3 : cell;
      // With a width of 1600 and cells of 136, eleven fit in a row (1496); a twelfth would end at
      // 1632 and wraps.
      if (x + w > width) {
        x = 0;
        y += rowHeight;
        rowHeight = 0;
      }
      // Shrinks to the cell less a margin of 4 on each side but never enlarges: a 32x32 icon
      // scales to 128x128 and is bounded back to 32x32, while a 1024x768 picture in a triple cell
      // becomes about 170x128.
      const QSize fit = item.image.size()
                            .scaled(w - 8, cell - 8, Qt::KeepAspectRatio)
                            .boundedTo(item.image.size());
      if (p) {
        const QRect target(x + (w - fit.width()) / 2, y + 4 + (cell - 8 - fit.height()) / 2,
                           fit.width(), fit.height());
        // The dotted ground shows through wherever a picture is transparent.
        p->fillRect(target, QBrush(QColor(200, 200, 200), Qt::Dense4Pattern));
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, item.image);
        p->setPen(QColor(60, 60, 60));
        p->setFont(QFont(QStringLiteral("Sans"), 8));
        p->drawText(QRect(x, y + cell, w, label), Qt::AlignCenter, item.label);
      }
      x += w;
      rowHeight = std::max(rowHeight, cell + label);
    }
    // The last row has not been added to y yet; 8 is the bottom margin.
    return y + rowHeight + 8;
  }

  QList<Item> m_items;
};

void addIconFile(Sheet& sheet, const QByteArray& file, const QString& label) {
  toolkit::ico::IconFile icon;
  // A file that cannot be read as an icon adds nothing to the sheet.
  if (!icon.read(file)) return;
  // One cell for each image in the file. A width of 0 is labelled 256, which is how the ICO format
  // writes that size.
  for (int i = 0; i < icon.count(); ++i)
    sheet.add(icon.image(i),
              QStringLiteral("%1 (%2)").arg(label).arg(icon.width(i) ? icon.width(i) : 256));
}

void addIcons(Sheet& sheet) {
  sheet.addHeading(QStringLiteral("icons"));
  for (int id : {101, 102, 103, 104, 137, 139, 140, 141, 142, 145, 146, 152})
    addIconFile(sheet, *customResource(id), QString::number(id));
  for (int group : {100, 101, 102}) {
    if (const auto file = toolkit::resources::iconGroup(group))
      addIconFile(sheet, *file, QStringLiteral("group %1").arg(group));
  }
  using toolkit::resources::ProgramIcon;
  const std::pair<ProgramIcon, const char*> programs[] = {{ProgramIcon::Manager, "manager"},
                                                          {ProgramIcon::Browser, "browser"},
                                                          {ProgramIcon::LibraryFile, "library"}};
  // Each program icon appears in two forms: the images inside its icon file, then the separate PNG
  // of each size.
  for (const auto& [which, name] : programs) {
    addIconFile(sheet, toolkit::resources::programIconFile(which), QLatin1String(name));
    for (int size : toolkit::resources::kProgramIconSizes) {
      sheet.add(QImage::fromData(*toolkit::resources::programIconPng(which, size)),
                QStringLiteral("%1 png %2").arg(QLatin1String(name)).arg(size));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is constructed, which is when Qt picks its platform plugin.
  // A value given by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const qsizetype sheetAt = args.indexOf(QStringLiteral("--sheet"));
  // `--sheet` as the last argument has no file name after it, so the run ends before anything is
  // timed.
  if (sheetAt >= 0 && sheetAt + 1 >= args.size()) {
    std::fprintf(stderr, "usage: resources_bench [--sheet FILE.png]\n");
    return 2;
  }

  QElapsedTimer clock;
  clock.start();
  QImage one(1, 1, QImage::Format_RGB32);
  one.fill(Qt::white);
  QByteArray scratch;
  QBuffer buffer(&scratch);
  buffer.open(QIODevice::WriteOnly);
  // Writing one pixel in each format makes Qt load its writers here rather than inside the first
  // timed picture. The bytes written are not used.
  const bool loaded =
      QImageWriter(&buffer, "jpeg").write(one) && QImageWriter(&buffer, "png").write(one);
  std::printf("image plugins loaded: %.2f ms%s\n", clock.nsecsElapsed() / 1e6,
              loaded ? "" : " (failed)");

  Sheet sheet;
  // The timed pictures come before the icons, so no icon request can precede a measurement.
  for (const Kind& kind : kinds()) {
    const QList<Timed> timed = timeKind(kind);
    report(kind, timed);
    sheet.addHeading(QString::fromLatin1(kind.name));
    for (const Timed& t : timed) sheet.add(t.image, QString::number(t.id));
  }
  addIcons(sheet);

  // The sheet's items are gathered on every run, but drawn only when a file was named.
  if (sheetAt >= 0) {
    const QString file = args.at(sheetAt + 1);
    if (!sheet.render().save(file, "PNG")) {
      std::fprintf(stderr, "resources_bench: cannot write %s\n", qPrintable(file));
      return 1;
    }
    std::printf("sheet: %s\n", qPrintable(file));
  }
  // Missed targets and absent resources are only printed; they do not change the exit status.
  return 0;
}
