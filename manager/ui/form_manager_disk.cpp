// The window's side of the disk pane: its menu items and what the pane asks
// of the window.

#include "bulk/ui/form_split_files.h"
#include "manager/ui/form_manager.h"
#include "platform/window_services/list_control.h"
#include "store/library.h"
#include "viewers/c_media_show.h"
