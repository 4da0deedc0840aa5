#pragma once

#include "platform/window_services/folder_picker_request.h"

class QWidget;

namespace toolkit {

// Shows the folder picker of the request modally (objectName
// "cBrowseForFolder"): a tree of folders under the request's root, listed as
// they are opened and never through symbolic links, the title above it, an
// edit box and a status line when asked for, OK and Cancel. Raises the
// request's events while shown. `parent` owns it (nullptr: the request's
// owner window, if it still lives).
platform::ui::FolderPickerAnswer runFolderPicker(platform::ui::FolderPickerRequest& request,
                                                 QWidget* parent = nullptr);

}  // namespace toolkit
