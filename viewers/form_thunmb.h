#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/event.h"
#include "store/content_reader.h"
#include "toolkit/i_subclass.h"

class QLineEdit;
namespace store {
class Library;
}  // namespace store
class QScrollBar;
class QSlider;

namespace viewers {

// One thumbnail: a bordered image control whose tag holds its book's id.
class ThumbImage : public QLabel {
 public:
  explicit ThumbImage(QWidget* parent);
  QString tag() const { return m_tag; }
  void setTag(const QString& tag) { m_tag = tag; }

 private:
  QString m_tag;
};

// The selection ring: a red oval border drawn over the canvas; it lets the
// mouse through to the thumbnail beneath.
class ThumbRing : public QWidget {
 public:
  explicit ThumbRing(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The thumbnail window: the picture books of one class, with those of its
// sub-classes, as a scrolling grid of square cells. A new instance each time,
// shown modally; the opener sets picLib, initID, NRID and ownerID, shows it
// and reads selectID. A double click raises showBookID(ownerID, id, handled).
//
// Pictures are decoded at the cell size and kept while the cell size stays;
// a layout places every cell at once, gives the cells in view their pictures
// before it returns and fills the others in small batches from the event
// loop, so the window answers while a long class fills.
class FormThunmb : public QDialog, public toolkit::ISubclass {
 public:
  explicit FormThunmb(QWidget* parent = nullptr);
  ~FormThunmb() override;

  void setPicLib(store::Library* lib) { m_picLib = lib; }
  void setInitID(std::int32_t id) { m_initID = id; }
  void setNRID(std::int32_t id) { m_NRID = id; }
  void setOwnerID(std::int32_t id) { m_ownerID = id; }
  std::int32_t selectID() const { return m_selectID; }

  // (owner window id, picture id, handled)
  platform::Event<std::int32_t, std::int32_t, bool&> showBookID;

  // The hook engine's client: the wheel moves the canvas a large change.
  std::int32_t MsgResponse() const override { return 1; }
  std::int32_t WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t lParam) override;

  // Lays the thumbnails out on the canvas (cells w x h, top margin t).
  void layoutThumbnails(std::int32_t w, std::int32_t h, std::int32_t t);
  // Sizes the canvas for the grid and resets the scroll bar; its height.
  std::int32_t sizeThumbCanvas();
  // Pictures still to be decoded or on their way.
  int pendingPictures() const { return static_cast<int>(m_pending.size()) + m_decoding; }
  // Lets window messages run until every waiting thumbnail has its picture.
  void fillAllPictures();

  void setVisible(bool visible) override;
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void scrollTo(int value);
  void thumbClicked(ThumbImage& image);
  void thumbDoubleClicked(ThumbImage& image);
  void sliderReleased();
  void placeRing(const QWidget& image);
  ThumbImage& imageAt(int k);
  // Starts decoding the pictures of the waiting cells, in their order, off
  // the window thread; each is placed when it arrives.
  void startDecoding();
  // What a decode hands back: the picture, and whether the reader read the
  // book (an unread one is read here and decoded again).
  struct Arrival {
    QImage picture;
    store::ContentReader::Outcome outcome = store::ContentReader::Outcome::Read;
  };
  // Decodes picture `id` on the thread pool from `bytes`, or from what the
  // reader reads when there are none.
  void decodeInBackground(std::int32_t id, std::optional<QByteArray> bytes);
  QByteArray storedBytes(std::int32_t id);
  void pictureArrived(std::int32_t id, const Arrival& arrival, std::uint64_t generation);
  // Gives every cell of picture `id` its kept picture.
  void placePicture(std::int32_t id);
  // Drops the waiting cells; pictures still on their way are not kept.
  void forgetDecoding();
  int stripBottom() const;

  QWidget* m_Picture2 = nullptr;
  QLineEdit* m_Text1 = nullptr;
  QSlider* m_Slider2 = nullptr;
  QWidget* m_Picture1 = nullptr;  // the canvas
  std::vector<ThumbImage*> m_Image1;
  ThumbRing* m_Shape1 = nullptr;
  QScrollBar* m_vscScroll = nullptr;

  store::Library* m_picLib = nullptr;
  // Reads the books off the window thread while the window is loaded.
  std::shared_ptr<store::ContentReader> m_reader;
  std::int32_t m_initID = 0;
  std::int32_t m_NRID = 0;
  std::int32_t m_ownerID = 0;
  std::int32_t m_selectID = 0;
  std::vector<std::int32_t> m_thumbIDs;  // 1-based
  std::int32_t m_thumbCount = 0;
  std::int32_t m_cellSize = 0;

  bool m_loaded = false;
  bool m_unloaded = false;
  bool m_hooked = false;
  bool m_afterDoubleClick = false;  // the release that ends a double click is no click
  // Decoded pictures by book id, at m_cachedSize.
  QHash<std::int32_t, QImage> m_cache;
  QHash<std::int32_t, QString> m_titles;
  QSize m_cachedSize;
  std::vector<int> m_pending;      // cells still to fill, in fill order
  QSet<std::int32_t> m_requested;  // pictures asked for in this layout
  int m_decoding = 0;              // pictures on their way
  std::uint64_t m_generation = 0;  // the layout the pictures are decoded for
};

}  // namespace viewers
