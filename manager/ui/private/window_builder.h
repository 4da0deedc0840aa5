#pragma once

#include "manager/ui/form_manager.h"

namespace manager {

// Builds the manager's window: its controls, panes and components, the menu
// bar and the tool bar, the bindings of menu items, keys and controls to
// their commands; its load (the store, the viewer object, the settings) and
// its unload. Each step takes the window it builds.
class FormQuillmoor书库管理器::Builder {
 public:
  using Form = FormQuillmoor书库管理器;

  // The controls, the menus, the tool bar and every binding of a new window.
  static void build(Form* self);
  // The load steps; an error ends them and is the caller's.
  static void loadSteps(Form* self);
  // The unload steps, once: the settings saved, the shared objects released
  // and the program ended; no error stops them.
  static void unloadSteps(Form* self);

 private:
  // The viewer object on the window's surface with its events, and the book
  // view over it.
  static void createViewer(Form* self);
  // The viewer's keys and the book view's commands.
  static void connectViewerCommands(Form* self);
  // The drags and drops of the library tree, the disk panes and the picture
  // pane.
  static void connectDragDrop(Form* self);
  static void buildControls(Form* self);
  static void buildSearchBar(Form* self);
  static void buildFrame1(Form* self);
  // The panes over the controls made.
  static void makePanes(Form* self);
  static void buildStatusBar(Form* self);
  static void buildMenus(Form* self);
  static void buildToolBar(Form* self);
  static void connectCommands(Form* self);
  // The commands that call other windows, components or members with
  // arguments.
  static void connectOtherCommands(Form* self);
  // The search bar's controls and the two lists' double clicks.
  static void connectSearchBar(Form* self);
};

}  // namespace manager
