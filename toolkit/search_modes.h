#pragma once

class QComboBox;

namespace toolkit {

// Fills a main window's search-mode box with its modes, the pinyin search
// only for a dictionary library, and selects "Search Title".
void fillSearchModes(QComboBox& box, bool dictionary);

}  // namespace toolkit
