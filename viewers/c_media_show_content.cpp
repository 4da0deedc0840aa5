// Showing content: a book's bytes, a file, a link's target, pictures and the
// text colour.
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThreadPool>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_ui_log.h"
#include "platform/docview/media_control.h"
#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "platform/docview/web_control.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/shell/desktop_opener.h"
#include "platform/text/encoding.h"
#include "platform/window_services/clock.h"
#include "store/library.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/show_folder.h"

namespace {

// Shown while a text book has no content.
const QString kPlaceholder = QStringLiteral("aaa");
// How long showfile waits for a media file to load, while window messages
// run: a second, long enough for the media layer to open a local file.
constexpr std::int64_t kMediaWaitMs = 1000;
// The desktop's convention: above this it took the file.
constexpr double kShellOpened = 32;

// A picture at its own size is shown with its own pixels, over the picture
// back colour where it is transparent. (Drawn by the fitting rule it would be
// resampled into its own size less a margin: blurred, and for a large photo
// slower than decoding it.) A picture larger than the area shows the part in
// view, so only that part is decoded where the format allows (`loaded`).
QImage ownSizePicture(const toolkit::picture::Loaded& loaded) {
  std::int32_t width = loaded.image.width();
  std::int32_t height = loaded.image.height();
  modGDIPlusResize::setDrawnRect(0, 0, width, height);
  if (!loaded.image.hasAlphaChannel()) return loaded.image.convertToFormat(QImage::Format_RGB32);
  return modGDIPlusResize::shiftImageToPicture(loaded.image, 0, 0, width, height,
                                               Modini::pictureBackColor);
}

// Pictures of more pixels than this are decoded on a worker thread: even
// decoded only as far as they are drawn, they take longer than the window
// may wait.
constexpr qint64 kMostPixelsOnWindowThread = 25'000'000;

bool decodesLong(const QByteArray& b) {
  QBuffer buffer;
  buffer.setData(b);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  const QSize own = QImageReader(&buffer).size();
  return own.isValid() && qint64(own.width()) * own.height() > kMostPixelsOnWindowThread;
}

const QString kUnreadablePicture =
    QStringLiteral("the picture can not be read (damaged or not a picture).");

QString fileMessage(const QString& path, const char* what) {
  return QStringLiteral("File ") + path + QLatin1String(what);
}

// Whether the content of a book without a format (a README, a copyright
// file) is text: a UTF-16 mark, or no control byte but white space and a
// clean reading as UTF-8 or GB18030. Anything else goes to the desktop as a
// book of an unknown format does.
bool readsAsText(QByteArrayView b) {
  using platform::text::ByteOrderMark;
  if (platform::text::byteOrderMark(b) != ByteOrderMark::None) return true;
  for (const char c : b) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') return false;
  }
  if (platform::text::isValidUtf8(b)) return true;
  QStringDecoder gb18030("GB18030");
  const QString text = gb18030.decode(b);
  return !gb18030.hasError() && !text.contains(QChar::ReplacementCharacter);
}

}  // namespace

// ---- showData ----

bool CMediaShow::showData(const QByteArray& b, qint32 n, const QString& gss, const QString& bt,
                          const viewers::PageResources& resources) {
  try {
    if (m_picture3 && m_picture3->isHidden()) m_picture3->show();
    const QString gs = gss.toLower();
    const clsFilePath files;
    bool result = false;
    if (files.isTxtLiked(gs) || (gs.isEmpty() && readsAsText(b.left(n)))) {
      result = showText(b, n);
    } else if (files.isJpgLiked(gs)) {
      setCtlOff(m_picture1);
      if (m_picture1) fillViewRect(m_picture1);
      showPicture(b, m_picStrechMode);
      result = true;
    } else if (files.isLinked(gs)) {
      return showLink(b, gs);
    } else {
      result = showInTempFile(b, n, gs, bt, resources);
    }
    if (m_picture3) m_picture3->raise();
    return result;
  } catch (const std::exception&) {
    reportFailure(QStringLiteral("showData error: "));
    return false;
  }
}

bool CMediaShow::showText(const QByteArray& b, qint32 n) {
  if (!m_rt1) throw platform::Error(QStringLiteral("There is no text viewer."));
  fillViewRect(m_rt1);
  m_rt1->setText(n <= 0 ? kPlaceholder : platform::text::decodeText(b));
  m_rt1->setSelStart(0);
  m_rt1->setSelLength(2);
  setCtlOff(m_rt1);
  return true;
}

// Links open as files, or as http, https and mailto addresses: a link book's
// text comes from outside, and another scheme could run anything.
bool CMediaShow::showLink(const QByteArray& b, const QString& gs) {
  const clsFilePath files;
  QString wpath;
  const QString target = files.getLinkPath(platform::text::decodeAnsi(b), wpath);
  if (target.isEmpty()) return false;
  if (gs == QLatin1String("url")) {
    if (!platform::shell::desktopUrlFor(target).isValid()) {
      raiseShowMsg(fileMessage(target, " can not open."));
      return false;
    }
    return showfile(target, QStringLiteral("htm"), QString());
  }
  if (!files.fileExist(target)) {
    raiseShowMsg(fileMessage(target, " is not exist."));
    return false;
  }
  return execLink(target, wpath);
}

// Every show writes its content afresh into a folder of its own: a book
// without content shows empty, never a file an earlier book left, and a page
// can reach no other book shown this session, only the resources stored with
// it, which are written beside it.
bool CMediaShow::showInTempFile(const QByteArray& b, qint32 n, const QString& gs, const QString& bt,
                                const viewers::PageResources& resources) {
  viewers::ShowFolderFile show = viewers::makeShowFolder(gs, bt);
  viewers::writeShowFile(show, n <= 0 ? QByteArray() : b, gs, resources);
  m_showFolder = std::move(show.folder);
  return showfile(show.file, gs, QString());
}

bool CMediaShow::execLink(const QString& Target, const QString& wpath) {
  try {
    const clsFilePath files;
    const QString ext = files.getFileExtName(Target).toLower();
    if (ext != QLatin1String("url")) return showfile(Target, ext, wpath);
    // An internet shortcut goes to the desktop, in its own folder.
    return files.shellShowFile(Target) > kShellOpened;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- showfile ----

bool CMediaShow::showMediaBook(store::Library& store, qint32 id) {
  const QString file = store.mediaFileToShow(id);
  return !file.isEmpty() && showfile(file, store.gsByid(id));
}

bool CMediaShow::showfile(const QString& ftmp, const QString& gs, const QString& wpath) {
  try {
    if (m_picture3 && m_picture3->isHidden()) m_picture3->show();
    return showfileRows(ftmp, gs.toLower(), wpath);
  } catch (const std::exception&) {
    reportFailure(QStringLiteral("showfile error: "));
    return false;
  }
}

// The first row whose kind takes the format and whose viewer exists shows
// the file; a kind whose viewer is missing falls through to the next rows,
// and at the end the desktop opens the file.
bool CMediaShow::showfileRows(const QString& ftmp, const QString& gs, const QString& wpath) {
  const clsFilePath files;
  const auto shown = [this] {
    if (m_picture3) m_picture3->raise();
    return true;
  };
  if (files.isHtmLiked(gs) && m_webOK && m_web) {
    setCtlOff(m_web);
    fillViewRect(m_web);
    m_web->navigate(ftmp);
    return shown();
  }
  if (files.isTxtLiked(gs)) {
    if (!m_rt1) throw platform::Error(QStringLiteral("There is no text viewer."));
    fillViewRect(m_rt1);
    m_rt1->LoadFile(ftmp);
    setCtlOff(m_rt1);
    return shown();
  }
  if (files.isWMPLiked(gs)) {
    if (player(Missing::Media)) {
      playMedia(ftmp);
      return shown();
    }
    noteMissingOnShow(Missing::Media);
  }
  if (files.isRMLiked(gs)) {
    if (player(Missing::RealPlayer)) {
      setCtlOff(m_rm);
      fillViewRect(m_rm);
      try {
        m_rm->setSource(ftmp);
        m_rm->doPlay();
      } catch (const std::exception&) {
        raiseShowMsg(QStringLiteral("rmBrowserx: ") + platform::currentFailureDescription());
      }
      return shown();
    }
    noteMissingOnShow(Missing::RealPlayer);
  }
  if (gs == QLatin1String("pdf")) {
    if (pdfView()) {
      setCtlOff(m_pdf);
      fillViewRect(m_pdf);
      m_pdf->loadFile(ftmp);
      return shown();
    }
    noteMissingOnShow(Missing::Pdf);
  }
  if (files.isDocLiked(gs)) {
    if (officeFrame()) {
      showOffice(ftmp, gs);
      return shown();
    }
    noteMissingOnShow(Missing::Office);
  }
  if (files.isJpgLiked(gs)) {
    setCtlOff(m_picture1);
    QByteArray bytes;
    if (files.loadBinFile(ftmp, bytes) == 0 && !QFileInfo(ftmp).isFile()) {
      throw platform::Error(files.lastError(), 53, platform::ErrorKind::NotFound);
    }
    showPicture(bytes, m_picStrechMode);
    return shown();
  }
  if (gs == QLatin1String("swf")) noteMissingOnShow(Missing::Flash);
  return openWithDesktop(ftmp, wpath);
}

void CMediaShow::playMedia(const QString& ftmp) {
  setCtlOff(m_wmp);
  m_wmp->close();
  bool ended = false;
  QString failure;
  const auto loaded = m_wmp->loaded.subscribe([&ended] { ended = true; });
  const auto failed = m_wmp->failed.subscribe([&](const QString& description) {
    ended = true;
    failure = description;
  });
  m_waitingForMedia = true;
  try {
    m_wmp->setUrl(ftmp);
    platform::ui::waitPumping(kMediaWaitMs, [&ended] { return ended; });
  } catch (...) {
    m_waitingForMedia = false;
    throw;
  }
  m_waitingForMedia = false;
  if (!failure.isEmpty()) throw platform::Error(failure);
  if (m_wmp) fillViewRect(m_wmp);
}

// Documents are shown converted, read-only; an editable viewer's frame
// offers "Edit", which its host answers in LibreOffice's own window.
void CMediaShow::showOffice(const QString& ftmp, const QString& gs) {
  stopVoice();
  m_officeFormat = gs;
  m_docShow = true;
  setCtlOff(m_dso);
  fillViewRect(m_dso);
  m_dso->openDocument(ftmp);
}

bool CMediaShow::openWithDesktop(const QString& ftmp, const QString& wpath) {
  // The desktop's program may read the file long after this show: its folder
  // stays until the temporary folder is emptied.
  if (m_showFolder && ftmp.startsWith(m_showFolder->path() + QLatin1Char('/')))
    m_showFolder->setAutoRemove(false);
  setCtlOff(nullptr);
  if (m_picture3) m_picture3->hide();
  const clsFilePath files;
  if (files.shellShowFile(ftmp, wpath, hwnd()) > kShellOpened) return true;
  raiseShowMsg(fileMessage(ftmp, " can not open."));
  return false;
}

// ---- Pictures, text colour, background ----

bool CMediaShow::showOK(const QString& gs) {
  const QString format = gs.toLower();
  const clsFilePath files;
  if (format == QLatin1String("pdf")) return m_pdfOK;
  if (format == QLatin1String("swf")) return m_flashOK;
  if (files.isJpgLiked(format)) return m_picture1;
  if (files.isTxtLiked(format)) return m_rt1;
  if (files.isWMPLiked(format)) return playersAvailable(Missing::Media);
  if (files.isHtmLiked(format)) return m_webOK;
  if (files.isRMLiked(format)) return playersAvailable(Missing::RealPlayer);
  if (files.isDocLiked(format)) return m_docOK;
  return false;
}

bool CMediaShow::showpic(const QByteArray& b, bool strechflag) {
  try {
    showPicture(b, strechflag, true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CMediaShow::showPicture(const QByteArray& b, bool fitted, bool redraw) {
  if (!m_picture1) throw platform::Error(QStringLiteral("There is no picture viewer."));
  if (fitted) placePicture(true);
  drawPicture(b, fitted, redraw);
}

// The picture is decoded only as far as it is drawn: into the box's inner
// size when fitted, else the top left part the area shows. A large one is
// decoded on a worker thread and drawn when it arrives, unless another
// picture was shown meanwhile.
void CMediaShow::drawPicture(const QByteArray& b, bool fitted, bool redraw) {
  if (m_picture3) m_picture3->show();
  m_picture1->setPicture(QImage());
  m_ownSizePart.reset();
  const std::uint64_t show = ++*m_pictureShows;
  const QSize box = fitted ? QSize(m_picture1->innerWidth(), m_picture1->innerHeight())
                           : QSize(m_viewRect.w - 2, m_viewRect.h - 2).expandedTo(QSize(1, 1));
  if (redraw && fitted && keptDecodeServes(b, box)) {
    setDecodedPicture(b, {m_fittedDecode->image, m_fittedDecode->own}, true, box);
    return;
  }
  m_fittedDecode.reset();
  // Fewer than three bytes are no content: the viewer stays empty.
  if (b.size() < 3) return;
  const auto decode = [b, box, fitted] {
    return fitted ? modGDIPlusResize::loadForBox(b, box.width(), box.height(), true)
                  : toolkit::picture::loadPart(b, QRect(QPoint(0, 0), box));
  };
  if (!decodesLong(b)) {
    const toolkit::picture::Loaded loaded = decode();
    if (loaded.isNull()) throw platform::Error(kUnreadablePicture, 0, platform::ErrorKind::Format);
    setDecodedPicture(b, loaded, fitted, box);
    return;
  }
  const std::weak_ptr<std::uint64_t> shows = m_pictureShows;
  QThreadPool::globalInstance()->start([this, shows, show, decode, b, fitted, box] {
    toolkit::picture::Loaded loaded = decode();
    QMetaObject::invokeMethod(
        qApp,
        [this, shows, show, loaded = std::move(loaded), b, fitted, box] {
          const auto current = shows.lock();
          if (!current || *current != show || !m_picture1) return;
          if (loaded.isNull()) {
            const QString message = QStringLiteral("showData error: ") + kUnreadablePicture;
            ModUI::writeLog(message);
            raiseShowMsg(message);
            return;
          }
          setDecodedPicture(b, loaded, fitted, box);
        },
        Qt::QueuedConnection);
  });
}

void CMediaShow::setDecodedPicture(const QByteArray& b, const toolkit::picture::Loaded& loaded,
                                   bool fitted, QSize box) {
  QImage picture;
  if (fitted) {
    std::int32_t width = box.width();
    std::int32_t height = box.height();
    picture =
        modGDIPlusResize::loadedToPicture(loaded, width, height, Modini::pictureBackColor, true);
  } else {
    picture = ownSizePicture(loaded);
    // The box takes the picture's size first, so its layer is made once.
    m_picture1->resize(picture.size());
  }
  setShownPicture(picture);
  if (fitted) {
    m_fittedDecode = FittedDecode{b, loaded.image, loaded.size};
    return;
  }
  placePicture(false);
  if (picture.size() != loaded.size) {
    m_ownSizePart = OwnSizePart{b, loaded.size, QPoint(0, 0), picture.cacheKey()};
  }
}

bool CMediaShow::keptDecodeServes(const QByteArray& b, QSize box) const {
  if (!m_fittedDecode || m_fittedDecode->bytes != b) return false;
  const QSize decoded = m_fittedDecode->image.size();
  const QSize own = m_fittedDecode->own;
  // A reduced decode serves while it is at least as large as drawn.
  const QSize drawn = toolkit::picture::fittedSize(own, box.width(), box.height());
  return decoded == own || (decoded.width() >= drawn.width() && decoded.height() >= drawn.height());
}

void CMediaShow::setShownPicture(const QImage& picture) {
  m_picture1->setPicture(picture);
  if (Modini::showPicBorder) {
    modGDIPlusResize::drawRandomBorder(m_picture1->hDC(), modGDIPlusResize::drawnRect, 8, 12, 0);
    m_picture1->Refresh();
  }
}

// The part that comes into view is decoded as a picture is when shown: a
// large one on a worker thread, taken unless another picture was shown or
// moved meanwhile; the box moves at once.
void CMediaShow::movePicture(QPoint to) {
  if (!m_picture1) return;
  m_picture1->move(to);
  // Another picture put in the box meanwhile is moved as it is.
  if (!m_ownSizePart || !m_picture3 || m_picture1->picture().cacheKey() != m_ownSizePart->shown) {
    return;
  }
  const OwnSizePart part = *m_ownSizePart;
  // Where the picture's top left now lies in the container, and what of it
  // the container shows from there.
  const QPoint origin = to - part.offset;
  const QRect inView = QRect(-origin, m_picture3->size()) & QRect(QPoint(0, 0), part.own);
  const QRect held(part.offset, m_picture1->picture().size());
  if (inView.isEmpty() || held.contains(inView)) return;
  const std::uint64_t move = ++*m_pictureShows;
  const auto take = [this, part, origin, inView](const toolkit::picture::Loaded& loaded) {
    if (loaded.isNull()) return;
    const QImage picture = ownSizePicture(loaded);
    m_picture1->setGeometry(QRect(origin + inView.topLeft(), picture.size()));
    setShownPicture(picture);
    m_ownSizePart = OwnSizePart{part.bytes, part.own, inView.topLeft(), picture.cacheKey()};
  };
  if (!decodesLong(part.bytes)) {
    take(toolkit::picture::loadPart(part.bytes, inView));
    return;
  }
  const std::weak_ptr<std::uint64_t> moves = m_pictureShows;
  QThreadPool::globalInstance()->start([this, moves, move, bytes = part.bytes, inView, take] {
    toolkit::picture::Loaded loaded = toolkit::picture::loadPart(bytes, inView);
    QMetaObject::invokeMethod(
        qApp,
        [this, moves, move, loaded = std::move(loaded), take] {
          const auto current = moves.lock();
          if (current && *current == move && m_picture1) take(loaded);
        },
        Qt::QueuedConnection);
  });
}

void CMediaShow::placePicture(bool fitted) {
  const int areaWidth = m_viewRect.w - 2;
  const int areaHeight = m_viewRect.h - 2;
  m_picture1->setGeometry(1, 1, areaWidth, areaHeight);
  if (fitted) return;
  // At its own size the picture is centred; one larger than the area starts
  // at the top left and is cut at the right and bottom.
  const QSize size = m_picture1->picture().size();
  const int left = (areaWidth - size.width()) / 2;
  const int top = (areaHeight - size.height()) / 2;
  m_picture1->setGeometry(left > 0 ? left + 1 : 1, top > 0 ? top + 1 : 1, size.width(),
                          size.height());
}

void CMediaShow::setfc(platform::ui::ColorRef clr) {
  if (!m_rt1) return;
  const int caret = m_rt1->SelStart();
  m_rt1->setSelStart(0);
  if (m_rt1->document()->isEmpty()) m_rt1->setText(kPlaceholder);
  m_rt1->setSelLength(m_rt1->document()->characterCount() - 1);
  m_rt1->setSelColor(clr);
  m_rt1->setSelLength(0);
  m_rt1->setSelStart(caret);
  m_rt1->setFocus();
}

void CMediaShow::clearBackPic() {
  if (!m_picture3) return;
  m_picture3->setPicture(QImage());
  m_picture3->Cls();
  m_picture3->setBackColor(0);
}
