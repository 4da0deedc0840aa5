#pragma once

#include "platform/document/private/xml_tree.h"

namespace platform::document {

// Takes every tracked change of a part's tree (`root`) as made, so that the
// part reads as its current text: inserted and moved-in content stays as
// plain content, deleted and moved-out content goes, a paragraph whose mark
// was deleted joins the next paragraph, deleted table rows go, and the
// records of former properties and the marks of change ranges are dropped.
void acceptRevisions(XmlNode& root);

}  // namespace platform::document
