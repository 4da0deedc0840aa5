#pragma once

#include <QLabel>
#include <functional>

namespace toolkit {

// One element of a control array of thumbnails ("Pics(n)"): shows its
// picture and reports a left click released over it with its index.
class ThumbnailLabel : public QLabel {
 public:
  ThumbnailLabel(QWidget& parent, int index, std::function<void(int)> clicked);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_index;
  std::function<void(int)> m_clicked;
};

}  // namespace toolkit
