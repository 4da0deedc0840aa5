#pragma once

#include <QByteArray>
#include <optional>

namespace toolkit::resources {

// A blank Office 97-2003 document of the resource type "CUSTOM": 149 Word
// (.doc), 150 Excel (.xls), 151 PowerPoint (.ppt), as compound files built
// into the library from resources/office. Nothing for any other id.
std::optional<QByteArray> blankDocument(int id);

}  // namespace toolkit::resources
