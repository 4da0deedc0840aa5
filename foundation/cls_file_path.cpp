/*
 * Defines the constructor and destructor out of line, both defaulted.
 */
#include "foundation/cls_file_path.h"

clsFilePath::clsFilePath() = default;
clsFilePath::~clsFilePath() = default;
