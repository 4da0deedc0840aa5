#pragma once

#include <QString>

namespace manager {

namespace ManagerLibrary {

// Creates the personal document library `path`: a new library file whose
// root holds the six classes "My Documents", "My Pictures", "My Musics",
// "My Working Docs", "My Life Docs" and "My Books" in this order, each with
// the attribute word 32. The library is written through a store of its own,
// closed again before the answer. False when the file cannot be made or a
// class cannot be added; `failure`, when given, then receives the store's
// description of why ("" when the user refused to overwrite a file).
bool createPersonalLib(const QString& path, QString* failure = nullptr);

}  // namespace ManagerLibrary

}  // namespace manager
