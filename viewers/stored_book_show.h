#pragma once

#include <QtGlobal>

class CMediaShow;
class ctreebook;

namespace viewers {

// Shows book `id` of `store` untitled in the viewer of `cmedia` that suits
// its format. False when the store gives no content or no viewer showed
// it; a failure of the store or the viewer is thrown.
bool showStoredBook(ctreebook& store, CMediaShow& cmedia, qint32 id);

}  // namespace viewers
