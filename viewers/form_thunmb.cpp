/*
 * Shows the pictures of a class, or of the whole library, as a scrolling grid of thumbnails.
 * Form_Load collects the ids, and each resize or new cell size runs layoutThumbnails, which places
 * the cells, fills those it has in m_cache and queues the others in m_pending. scrollTo moves the
 * cells in view to the front of that queue; startDecoding hands a few at a time to worker threads,
 * and pictureArrived brings each result back to the window thread, stores it and starts the next.
 * m_generation marks the layout a picture was decoded for, so late results of an older one are not
 * placed.
 */
#include "viewers/form_thunmb.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QThread>
#include <algorithm>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "platform/background_work.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "store/content_reader.h"
#include "store/library.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/msubclass.h"

namespace viewers {

namespace {

using platform::vb::roundHalfEven;

constexpr platform::ui::ColorRef kStripColor = 0x00FFFFC0;
constexpr platform::ui::ColorRef kCanvasColor = 0x00FFC0C0;
constexpr platform::ui::ColorRef kRingColor = 0x000000FF;
constexpr int kRingPen = 6;
constexpr int kRingWidth = 57;
constexpr int kRingHeight = 45;
constexpr int kStripHeight = 33;
constexpr int kMinSizeTwips = 3000;
// The most pictures decoded at once.
constexpr int kMostDecodes = 4;

// Halves go to the even neighbour: 20.5 gives 20 and 21.5 gives 22.
int whole(double x) {
  return static_cast<int>(roundHalfEven(x));
}

void savePosition(QWidget& form) {
  if (!cini) return;
  cini->setSection(QStringLiteral("ThumbWinPos"));
  cini->SaveFormPosition(&form);
}

}  // namespace

// The pixmap is stretched to the area inside the one-pixel frame, so in a cell of 100 the label is
// 98 wide and the picture is drawn 96 wide.
ThumbImage::ThumbImage(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setScaledContents(true);
}

// Mouse events pass through the ring to the picture under it, so a ringed cell can still be
// clicked and double-clicked.
ThumbRing::ThumbRing(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(kRingWidth, kRingHeight);
}

void ThumbRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(platform::ui::colorFromColorRef(kRingColor), kRingPen));
  // The pen is centred on the outline, so half its width, 3 pixels, is kept free on each side;
  // otherwise the stroke would be cut off at the widget's edge.
  const int inset = kRingPen / 2;
  painter.drawEllipse(rect().adjusted(inset, inset, -inset, -inset));
}

FormThunmb::FormThunmb(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Thumbnail"));
  toolkit::form::placeTwips(*this, 0, 0, 11880, 8610);

  m_Picture1 = new QWidget(this);
  m_Picture1->setObjectName(QStringLiteral("Picture1"));
  toolkit::form::setBackColor(*m_Picture1, kCanvasColor);

  m_Picture2 = new QWidget(this);
  m_Picture2->setObjectName(QStringLiteral("Picture2"));
  toolkit::form::setBackColor(*m_Picture2, kStripColor);
  m_Picture2->setGeometry(0, 0, width(), kStripHeight);

  m_Text1 = new QLineEdit(m_Picture2);
  m_Text1->setObjectName(QStringLiteral("Text1"));
  m_Text1->setFont(toolkit::form::font(QStringLiteral("宋体"), 10.5));
  toolkit::form::setBackColor(*m_Text1, kCanvasColor);
  m_Text1->setGeometry(4, 4, 420, kStripHeight - 8);

  m_Slider2 = new QSlider(Qt::Horizontal, m_Picture2);
  m_Slider2->setObjectName(QStringLiteral("Slider2"));
  m_Slider2->setGeometry(432, 4, 240, kStripHeight - 8);
  m_Slider2->installEventFilter(this);

  m_vscScroll = new QScrollBar(Qt::Vertical, this);
  m_vscScroll->setObjectName(QStringLiteral("vscScroll"));
  QObject::connect(m_vscScroll, &QScrollBar::valueChanged, this,
                   [this](int value) { scrollTo(value); });

  m_Shape1 = new ThumbRing(m_Picture1);
  m_Shape1->setObjectName(QStringLiteral("Shape1"));
  m_Shape1->hide();
  imageAt(0).hide();

  // The canvas scrolls up under the strip and the bar, which stay in front.
  m_Picture2->raise();
  m_vscScroll->raise();

  // The same range as the slider's. The lower bound also keeps the divisions by the cell size away
  // from zero.
  m_cellSize = std::clamp(Modini::thumbWidth, 10, 200);
}

FormThunmb::~FormThunmb() {
  // Covers a form destroyed without done(); the hook must not outlive the object it calls.
  if (m_hooked)
    toolkit::MSubclass::DetachMessage(*this, platform::ui::windowId(this), toolkit::WM_MOUSEWHEEL);
}

void FormThunmb::setVisible(bool visible) {
  // Loading comes before the base call, so the ids and the saved position are ready when the first
  // resize event lays out the cells; Form_Resize ignores events until m_loaded is set.
  if (visible && !m_loaded) {
    m_loaded = true;
    Form_Load();
  }
  QDialog::setVisible(visible);
}

void FormThunmb::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void FormThunmb::Form_Load() {
  if (auto* main = toolkit::mainForm()) {
    if (const auto icon = main->icon()) setWindowIcon(*icon);
  }
  m_thumbCount = 0;
  m_Shape1->hide();
  m_thumbIDs.clear();
  if (cini) {
    cini->setSection(QStringLiteral("ThumbWinPos"));
    cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
  }
  if (!m_picLib) return;
  // The whole library is the root's subtree.
  const std::int32_t classId = m_initID == 0 ? 1 : m_initID;
  // A negative result counts as no pictures. The ids are read from index 1 on, so cell k belongs
  // to m_thumbIDs[k + 1] throughout.
  m_thumbCount = std::max(m_picLib->getAllNRSubID(classId, m_thumbIDs, QStringLiteral("2")), 0);
  m_reader = m_picLib->contentReader();
  if (const qint32 leftOut = m_picLib->lockedLeftOut(); leftOut > 0)
    m_picLib->reportLockedLeftOut(leftOut, QStringLiteral("pictures"));
  m_Slider2->setEnabled(false);
  m_Slider2->setRange(10, 200);
  m_Slider2->setValue(m_cellSize);
  m_Slider2->setEnabled(true);
  // Attached only when there is a library; m_hooked records it, so that the hook is detached
  // exactly when it was attached.
  toolkit::MSubclass::AttachMessage(*this, platform::ui::windowId(this), toolkit::WM_MOUSEWHEEL);
  m_hooked = true;
}

void FormThunmb::Form_Unload() {
  // done() may be called more than once; the position is saved and the hook detached only the
  // first time.
  if (m_unloaded) return;
  m_unloaded = true;
  // Raises the generation, so pictures still being decoded are dropped when they arrive. Their
  // tasks hold their own copy of the reader, which lets m_reader go below.
  forgetDecoding();
  m_thumbCount = 0;
  m_NRID = 0;
  m_thumbIDs.clear();
  m_reader.reset();
  savePosition(*this);
  if (m_hooked) {
    toolkit::MSubclass::DetachMessage(*this, platform::ui::windowId(this), toolkit::WM_MOUSEWHEEL);
    m_hooked = false;
  }
}

int FormThunmb::stripBottom() const {
  return whole(m_Picture2->y() + m_Picture2->height() + 2);
}

void FormThunmb::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void FormThunmb::Form_Resize() {
  if (isMinimized() || !m_loaded || m_unloaded) return;
  const int a = stripBottom();
  const int barWidth = m_vscScroll->sizeHint().width();
  // At first the canvas is only as high as the visible area, and the scroll bar takes that height.
  // This must come before layoutThumbnails, which stretches the canvas to hold all rows.
  m_Picture1->setGeometry(1, a, width() - barWidth - 2, height() - a - 2);
  m_vscScroll->setGeometry(width() - barWidth, a, barWidth, m_Picture1->height());
  m_Picture2->resize(width() - m_Picture2->x(), m_Picture2->height());
  layoutThumbnails(m_cellSize, m_cellSize, 2);
  // Drawn off the window thread: a large window's wallpaper takes long
  // enough to hold up input while the thumbnails fill.
  ModPublic::setFormWallPaperLater(*this, 0);
}

// Sizes the canvas for all rows and sets the scroll range to the part that does not fit. With 50
// pictures in cells of 100 on a canvas 773 wide there are 769 / 100 = 7 columns and 50 / 7 = 7
// full rows; the extra row holds the last picture, and the height is 800 + 14 + 2 = 816. A window
// 574 high shows 574 - 35 - 3 = 536, so the bar runs from 0 to 280.
std::int32_t FormThunmb::sizeThumbCanvas() {
  const int columns = whole(m_Picture1->width() - 4) / m_cellSize;
  if (columns < 1) return m_Picture1->height();
  const int rows = m_thumbCount / columns;
  const int visibleHeight = whole(height() - whole(m_Picture2->height() + m_Picture2->y() + 2) - 3);
  const int canvasHeight = m_cellSize * (rows + 1) + 2 * columns + 2;
  m_Picture1->resize(m_Picture1->width(), canvasHeight);
  m_vscScroll->setEnabled(false);
  m_vscScroll->setMinimum(0);
  m_vscScroll->setMaximum(visibleHeight < canvasHeight ? canvasHeight - visibleHeight : 0);
  m_vscScroll->setPageStep(whole(m_cellSize / 2.0));
  m_vscScroll->setSingleStep(whole(m_cellSize / 5.0 + 1));
  m_vscScroll->setValue(0);
  // Called directly as well, since setValue sends no signal when the bar already stood at 0, and
  // the canvas would keep its old place.
  scrollTo(0);
  m_vscScroll->setEnabled(true);
  ModPublic::setControlWallPaper(*m_Picture1, 0, 0, 0);
  return canvasHeight;
}

// Makes cells up to index k on demand. They are kept and reused by later layouts, so a cell's
// picture, tool tip and tag must be set anew each time.
ThumbImage& FormThunmb::imageAt(int k) {
  while (static_cast<int>(m_Image1.size()) <= k) {
    auto* image = new ThumbImage(m_Picture1);
    image->setObjectName(QStringLiteral("Image1(%1)").arg(m_Image1.size()));
    image->installEventFilter(this);
    m_Image1.push_back(image);
  }
  return *m_Image1[static_cast<size_t>(k)];
}

void FormThunmb::layoutThumbnails(std::int32_t w, std::int32_t h, std::int32_t t) {
  const platform::ui::WaitCursorScope wait;
  // The old queue goes before sizeThumbCanvas, whose scrollTo would otherwise start decoding cells
  // for the layout being replaced.
  forgetDecoding();
  if (w < 3 || h < 3) return;
  sizeThumbCanvas();
  const QSize imageSize(w - 2, h - 2);
  // The cache holds pictures of one size only. Resizing the window keeps the cell size and so the
  // pictures; a new cell size throws them away.
  if (imageSize != m_cachedSize) {
    m_cache.clear();
    m_cachedSize = imageSize;
  }
  const int columns = whole(m_Picture1->width() - 4) / w;
  if (columns < 1) return;
  const int rows = whole(m_Picture1->height() - t - 2) / h;
  int k = 0;
  for (int i = 1; i <= rows + 1 && k < m_thumbCount; ++i) {
    for (int j = 1; j <= columns && k < m_thumbCount; ++j) {
      ThumbImage& image = imageAt(k);
      image.hide();
      // For example, row 2, column 3 with cells of 100 is placed at x 202, y 102 and is 98 x 98.
      image.setGeometry(w * (j - 1) + 2, t + h * (i - 1), w - 2, h - 2);
      const std::int32_t id = m_thumbIDs[static_cast<size_t>(k) + 1];
      if (const auto cached = m_cache.constFind(id); cached != m_cache.constEnd()) {
        image.setPixmap(QPixmap::fromImage(*cached));
      } else {
        // A reused cell may still show the picture of another id.
        image.clear();
        m_pending.push_back(k);
      }
      auto title = m_titles.constFind(id);
      // Titles do not depend on the size, so each id is looked up in the library once and kept
      // across layouts.
      if (title == m_titles.constEnd()) title = m_titles.insert(id, m_picLib->BTByID(id));
      image.setToolTip(*title);
      image.setTag(QString::number(id));
      image.show();
      // The preset id is used up by the first cell that shows it, so later layouts do not select
      // it again.
      if (id == m_NRID && m_NRID != 0) {
        m_selectID = m_NRID;
        m_NRID = 0;
        placeRing(image);
      }
      ++k;
    }
  }
  // What is in view first, then the rest.
  scrollTo(m_vscScroll->value());
}

namespace {

// The picture of `bytes` fitted and centred on a black width x height
// canvas; null when it cannot be read. Touches neither the store nor a
// widget, so it runs on worker threads.
QImage decodeThumbnail(const QByteArray& bytes, int width, int height) {
  // Works on QImage throughout, because QPixmap belongs to the window thread; placePicture
  // converts the result there.
  QSize fitted;
  // Decoding at about the cell size spares a full-size decode where the
  // format can reduce while it decodes (JPEG, PNG); others are scaled after.
  const toolkit::picture::Loaded loaded = toolkit::picture::loadBytes(bytes, [&](QSize own) {
    // The lower limit of 1 keeps very flat pictures: 4000 x 10 fitted into 98 x 98 would otherwise
    // come out 0 high.
    fitted = own.scaled(width, height, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return fitted;
  });
  if (loaded.isNull()) return QImage();
  // Still invalid when the loader did not ask for a size; the fit is then worked out from the size
  // it reports.
  if (!fitted.isValid())
    fitted = loaded.size.scaled(width, height, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  QImage picture = loaded.image;
  if (picture.size() != fitted)
    picture = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage canvas(width, height, QImage::Format_RGB32);
  if (canvas.isNull()) return QImage();
  canvas.fill(Qt::black);
  // A 4000 x 2000 picture on a 98 x 98 canvas is 98 x 49 and starts at y = 24. The painter is a
  // temporary, so it has finished with the canvas before that is returned.
  QPainter(&canvas).drawImage((width - fitted.width()) / 2, (height - fitted.height()) / 2,
                              picture);
  return canvas;
}

}  // namespace

// The books are read and decoded on the thread pool, a few pictures at a
// time (a huge picture takes memory while it decodes), and each picture is
// placed when it arrives. Without a reader of its own (or for a row it does
// not take) a book is read here.
void FormThunmb::startDecoding() {
  // idealThreadCount can be -1 when the number of cores is unknown; the clamp makes that 1. Eight
  // cores give 4.
  const int most = std::clamp(QThread::idealThreadCount(), 1, kMostDecodes);
  while (m_decoding < most && !m_pending.empty()) {
    const int k = m_pending.front();
    m_pending.erase(m_pending.begin());
    const std::int32_t id = m_thumbIDs[static_cast<size_t>(k) + 1];
    // One id can stand in several cells. If its picture came in meanwhile it is placed without
    // using a decoding slot; if it is still on its way, the arrival fills every cell with that id.
    if (m_cache.contains(id)) {
      placePicture(id);
      continue;
    }
    if (m_requested.contains(id)) continue;
    m_requested.insert(id);
    if (m_reader && m_picLib && !m_picLib->isLocked(id)) {
      decodeInBackground(id, std::nullopt);
    } else {
      decodeInBackground(id, storedBytes(id));
    }
  }
}

QByteArray FormThunmb::storedBytes(std::int32_t id) {
  QByteArray bytes;
  if (m_picLib) m_picLib->getNR(id, bytes);
  return bytes;
}

void FormThunmb::decodeInBackground(std::int32_t id, std::optional<QByteArray> bytes) {
  // Paired with the decrement in pictureArrived, which runs once for each task while the form
  // lives.
  ++m_decoding;
  const QPointer<FormThunmb> self(this);
  // Generation and size are copied here because the worker must not read members that the window
  // thread may change.
  const std::uint64_t generation = m_generation;
  const int width = m_cachedSize.width();
  const int height = m_cachedSize.height();
  platform::runInBackground(
      [self, reader = m_reader, id, bytes = std::move(bytes), width, height, generation] {
        Arrival arrival;
        // Without bytes the worker reads the row itself, which needs a reader; startDecoding
        // passes none only when m_reader is set.
        if (bytes) {
          arrival.picture = decodeThumbnail(*bytes, width, height);
        } else {
          store::ContentReader::Content content = reader->read(id);
          arrival.outcome = content.outcome;
          arrival.picture = decodeThumbnail(content.bytes, width, height);
        }
        // Posted to the application object, which outlives the form; whether the form still exists
        // is tested on the window thread, where it cannot vanish in between.
        QMetaObject::invokeMethod(
            qApp,
            [self, id, arrival = std::move(arrival), generation] {
              if (self) self->pictureArrived(id, arrival, generation);
            },
            Qt::QueuedConnection);
      });
}

void FormThunmb::pictureArrived(std::int32_t id, const Arrival& arrival, std::uint64_t generation) {
  // The slot is freed for results of an older layout too, as their tasks counted against the
  // limit.
  --m_decoding;
  using Outcome = store::ContentReader::Outcome;
  if (arrival.outcome == Outcome::Damaged && m_picLib) m_picLib->reportDamaged(id);
  // A picture decoded for an earlier layout is of another size.
  if (generation == m_generation) {
    if (arrival.outcome == Outcome::Unread) {
      // The reader did not deliver this row, so its bytes are read through the library here and
      // decoded in a second task. That task takes over the slot just freed, and the queue moves on
      // when it arrives.
      decodeInBackground(id, storedBytes(id));
      return;
    }
    // A null picture is stored as well, so an unreadable one is not decoded again at the next
    // layout of the same size.
    m_cache.insert(id, arrival.picture);
    placePicture(id);
  }
  startDecoding();
}

// A picture that cannot be read leaves its cells without one.
void FormThunmb::placePicture(std::int32_t id) {
  const QImage picture = m_cache.value(id);
  if (picture.isNull()) return;
  const QPixmap pixmap = QPixmap::fromImage(picture);
  // Checked against both counts, because a layout too narrow for one column makes no cells for the
  // ids.
  for (int k = 0; k < m_thumbCount && k < static_cast<int>(m_Image1.size()); ++k) {
    if (m_thumbIDs[static_cast<size_t>(k) + 1] == id) imageAt(k).setPixmap(pixmap);
  }
}

// Withdraws all queued work. m_decoding is left alone: running tasks cannot be stopped and still
// report back, and clearing the count would let too many run at once.
void FormThunmb::forgetDecoding() {
  m_pending.clear();
  m_requested.clear();
  ++m_generation;
}

// For the window thread only: results arrive as queued events, so the loop has to process events
// for the count to fall. It sleeps between them, and other input is handled meanwhile.
void FormThunmb::fillAllPictures() {
  while (pendingPictures() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void FormThunmb::scrollTo(int value) {
  // At value 100 the canvas top stands at 35 - 100 = -65, partly behind the strip.
  m_Picture1->move(m_Picture1->x(), stripBottom() - value);
  // Cells that come into view are decoded first.
  const QRect view(0, value, m_Picture1->width(), height() - stripBottom());
  const auto inView = [&](int k) { return imageAt(k).geometry().intersects(view); };
  // Only the order of the waiting cells changes, and both groups keep their cell order; decodes
  // already running are not affected.
  std::stable_partition(m_pending.begin(), m_pending.end(), inView);
  startDecoding();
}

std::int32_t FormThunmb::WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                                    std::int32_t lParam) {
  (void)hwnd, (void)lParam;
  if (iMsg != toolkit::WM_MOUSEWHEEL) return 0;
  const int step = m_vscScroll->pageStep();
  // The wheel movement is in the signed upper half of wParam, so a negative value means turning
  // towards the user, which scrolls down.
  const int value = m_vscScroll->value() + (wParam < 0 ? step : -step);
  if (value >= m_vscScroll->minimum() && value <= m_vscScroll->maximum())
    m_vscScroll->setValue(value);
  return 0;
}

void FormThunmb::placeRing(const QWidget& image) {
  // Ring and cells are children of the same canvas, so they share coordinates and scroll together.
  // In a cell 98 wide the ring is offset by (98 - 57) / 2 = 20.5, rounded to 20.
  m_Shape1->move(image.x() + whole((image.width() - m_Shape1->width()) / 2.0),
                 image.y() + whole((image.height() - m_Shape1->height()) / 2.0));
  m_Shape1->show();
  // Cells made after the ring lie above it until it is raised.
  m_Shape1->raise();
}

void FormThunmb::thumbClicked(ThumbImage& image) {
  m_Text1->setText(image.toolTip());
  m_selectID = image.tag().toInt();
  placeRing(image);
}

void FormThunmb::thumbDoubleClicked(ThumbImage& image) {
  // The tag holds the id as text, written by the last layout that used this cell.
  m_selectID = image.tag().toInt();
  bool handled = false;
  showBookID.raise(m_ownerID, m_selectID, handled);
}

void FormThunmb::sliderReleased() {
  const int value = m_Slider2->value();
  // A click on the slider that leaves its value alone does not lay out the grid again.
  if (value == m_cellSize) return;
  m_cellSize = value;
  // Kept in the shared settings, where the next form's constructor reads its cell size.
  Modini::thumbWidth = value;
  layoutThumbnails(value, value, 2);
}

bool FormThunmb::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_Slider2) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      sliderReleased();
    // The slider still has to handle its own release, so the event is passed on.
    return false;
  }
  auto* image = dynamic_cast<ThumbImage*>(watched);
  if (!image) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      // A double click arrives as release, double click, release. The flag swallows the second
      // release, which would otherwise count as another single click.
      if (!std::exchange(m_afterDoubleClick, false)) thumbClicked(*image);
      return true;
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      m_afterDoubleClick = true;
      thumbDoubleClicked(*image);
      return true;
    default:
      return false;
  }
}

}  // namespace viewers
