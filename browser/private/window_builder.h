#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "browser/form_browser.h"
#include "browser/splitter_bar.h"

namespace browser {

// Builds the browser window: its controls, panes and components, the menu
// and button commands, the controls' signals and filters, and the viewer
// object of the load. Each step takes the window it builds.
class FormQuillmoor书库浏览器::Builder {
 public:
  using Form = FormQuillmoor书库浏览器;

  // The controls, the menu bar and every connection of a new window.
  static void build(Form* self);
  // The viewer object of the browser on the window's surface, its events
  // connected.
  static void createViewer(Form* self);
  // The tree's display switches.
  static void setTreeOptions(Form* self);
  // The load's steps, numbered in their order; the load-step hook gets each
  // number before its step runs.
  static void loadSteps(Form* self);
  // The icon lists of `size` (and size + 16) handed to the store; false on
  // any error.
  static bool setIconSize(Form* self, std::int32_t size);
  // The history submenu: one item per entry, the path as its data.
  static void fillHistoryMenu(Form* self);
  // The tag of the tool bar's drop-down search items.
  static const QString& searchTag();

 private:
  static void buildControls(Form* self);
  static void buildButtonBar(Form* self);
  static void buildTreePane(Form* self);
  static void buildListPanes(Form* self);
  static void buildStatusBar(Form* self);
  static void buildExplainFrame(Form* self);
  static void buildSplitter(Form* self);
  static void buildToolBar(Form* self);
  static void connectCommands(Form* self);
  static void connectControls(Form* self);
  static void connectSplitter(Form* self);
  static void connectViewerEvents(Form* self);
  static void onMenuCommand(Form* self, const char* name, std::function<void()> command);
  // A drop at surface x `dropX` on `target`; the drag ends either way.
  static void dropSplitter(Form* self, SplitterBar::Target target, int dropX);
};

}  // namespace browser
