#pragma once

#include <QString>

namespace foundation {

// A title or format made into exactly one file or folder name: "/" and
// control characters (NUL included) become "_", and a name that would mean
// "this folder" or "the folder above" ("", ".", ".."), even once its
// leading and trailing spaces are trimmed, becomes underscores.
QString safeNameComponent(const QString& name);

// Whether `path` lies inside the existing folder `folder` once "." and ".."
// are resolved and symbolic links followed: a path that exists is judged by
// where it really is, a new one by where its (existing) parent really is.
bool pathLiesInside(const QString& folder, const QString& path);

}  // namespace foundation
