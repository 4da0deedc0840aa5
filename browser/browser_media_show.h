#pragma once

#include "viewers/c_media_show.h"

namespace browser {

// The browser's viewer object: documents open not editable, and the text
// pane's background picture rotates from the source of the settings.
class BrowserMediaShow : public CMediaShow {
 public:
  BrowserMediaShow();

  // With an interval above 0 and a source that is "rand", "any" (exactly)
  // or an existing file or folder: the text box hidden while the next
  // background picture is drawn into Picture3 behind it, then shown again
  // when it was on view. Failures are ignored step by step.
  void setBackPic() override;
};

}  // namespace browser
