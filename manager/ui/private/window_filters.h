#pragma once

#include <QObject>

#include "manager/ui/form_manager.h"

class QMenu;

namespace manager {

// The window sees the key presses of its controls before they do.
class FormQuillmoor书库管理器::KeyPreview final : public QObject {
 public:
  explicit KeyPreview(FormQuillmoor书库管理器& form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormQuillmoor书库管理器& m_form;
};

// The library tree's keys and clicks, and the pop-up menus of the trees, the
// file list and the picture viewer, watched on those controls.
class FormQuillmoor书库管理器::ControlFilter final : public QObject {
 public:
  explicit ControlFilter(FormQuillmoor书库管理器& form) : m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // `menu` at `at`; over a tree, the node under it selected first when
  // `selectUnder`.
  void popUpOver(QWidget* view, QMenu* menu, const QPoint& at, bool selectUnder);

  FormQuillmoor书库管理器& m_form;
};

}  // namespace manager
