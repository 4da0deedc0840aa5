#pragma once

#include <QString>

#include "platform/window_services/colorref.h"
#include "platform/window_services/list_control.h"

namespace platform::ui {

// One node of a tree control, as the code that fills a tree sees it: a key
// unique in its tree, a text, a tag, the key of its picture in the tree's
// image list, and how it is drawn.
class TreeNode {
 public:
  virtual ~TreeNode() = default;
  virtual QString key() const = 0;
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual QString tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
  // An image key the tree's image list does not hold throws 35601; "" shows
  // no picture.
  virtual QString image() const = 0;
  virtual void setImage(const QString& imageKey) = 0;
  virtual bool bold() const = 0;
  virtual void setBold(bool bold) = 0;
  // COLORREF; kColorNotSet leaves the colour the control draws.
  virtual ColorRef foreColor() const = 0;
  virtual void setForeColor(ColorRef color) = 0;
  virtual ColorRef backColor() const = 0;
  virtual void setBackColor(ColorRef color) = 0;
  virtual bool expanded() const = 0;
  virtual void setExpanded(bool expanded) = 0;
  virtual int children() const = 0;
  // Null when there is none.
  virtual TreeNode* child() = 0;
  virtual TreeNode* next() = 0;
  virtual TreeNode* parent() = 0;
  // Expands the node's ancestors and scrolls the node into view.
  virtual void ensureVisible() = 0;
};

// How a new node is drawn and what it carries, given with the node when it
// is added. kColorNotSet leaves a colour as the control draws it.
struct NodeLook {
  QString image;
  QString tag;
  bool bold = false;
  ColorRef foreColor = kColorNotSet;
  ColorRef backColor = kColorNotSet;
};

// A tree control as the store fills it, free of widgets. Failures throw
// platform::Error with the list control's codes: 35602 for a key taken,
// 35601 ("Element not found") for a parent or image key the tree lacks.
class TreeControl {
 public:
  virtual ~TreeControl() = default;
  // Removes every node.
  virtual void clear() = 0;
  // Adds a node at the top level (`parentKey` empty) or as the last child of
  // the node `parentKey`. An empty key is no key.
  virtual TreeNode& add(const QString& parentKey, const QString& key, const QString& text) = 0;
  // Adds a node as add() does, drawn as `look` says. A control may dress the
  // node before it joins the tree, so that it reaches the view as one
  // change instead of one per setting. Fails as add() followed by the
  // node's setters of back colour, image, tag, bold and fore colour would.
  virtual TreeNode& add(const QString& parentKey, const QString& key, const QString& text,
                        const NodeLook& look) {
    TreeNode& node = add(parentKey, key, text);
    node.setBackColor(look.backColor);
    node.setImage(look.image);
    node.setTag(look.tag);
    node.setBold(look.bold);
    node.setForeColor(look.foreColor);
    return node;
  }
  // Null for a key no node has.
  virtual TreeNode* find(const QString& key) = 0;
  // Removes the node with its subtree; their keys are free again. An
  // unknown key throws 35601.
  virtual void remove(const QString& key) = 0;
  // Every node, at every level.
  virtual int count() const = 0;
  virtual TreeNode* selectedNode() = 0;
  virtual void setSelectedNode(TreeNode* node) = 0;
  // The node drawn as the target of a drag; null for none.
  virtual TreeNode* dropHighlight() = 0;
  virtual void setDropHighlight(TreeNode* node) = 0;

  // Indentation of a level in pixels.
  virtual int indentation() const = 0;
  virtual void setIndentation(int pixels) = 0;
  // 0: lines between the nodes only; 1: lines and expand signs at the top
  // level too (root lines).
  virtual int lineStyle() const = 0;
  virtual void setLineStyle(int style) = 0;
  // Whether connecting lines are drawn between the nodes.
  virtual bool showLines() const = 0;
  virtual void setShowLines(bool show) = 0;
  virtual LabelEdit labelEdit() const = 0;
  virtual void setLabelEdit(LabelEdit mode) = 0;
  // False: the selection stays drawn while the control has no focus.
  virtual bool hideSelection() const = 0;
  virtual void setHideSelection(bool hide) = 0;
  // A node's full text as a tip when the pointer rests on it.
  virtual bool toolTips() const = 0;
  virtual void setToolTips(bool on) = 0;
  // The node under the pointer is highlighted.
  virtual bool hotTracking() const = 0;
  virtual void setHotTracking(bool on) = 0;
  virtual ColorRef backColor() const = 0;
  virtual void setBackColor(ColorRef color) = 0;
  // While the control is disabled or hidden, nodes added to it reach the
  // screen in one update when it is enabled and shown again.
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isVisible() const = 0;
  virtual void setVisible(bool visible) = 0;
};

}  // namespace platform::ui
