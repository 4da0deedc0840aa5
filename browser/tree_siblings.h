#pragma once

#include "platform/window_services/tree_control.h"

namespace browser {

// Neighbours of a node among its siblings, in tree order.
namespace BrowserTree {

// The sibling before `node`; null for the first child and for a top node.
inline platform::ui::TreeNode* siblingBefore(platform::ui::TreeNode& node) {
  platform::ui::TreeNode* parent = node.parent();
  if (parent == nullptr) return nullptr;
  platform::ui::TreeNode* before = nullptr;
  for (platform::ui::TreeNode* at = parent->child(); at && at != &node; at = at->next()) {
    before = at;
  }
  return before;
}

// The last child of `node`; null when it has none.
inline platform::ui::TreeNode* lastChild(platform::ui::TreeNode& node) {
  platform::ui::TreeNode* last = node.child();
  while (last && last->next()) last = last->next();
  return last;
}

}  // namespace BrowserTree

}  // namespace browser
