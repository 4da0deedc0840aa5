#pragma once

#include <QString>
#include <functional>

namespace store {
class Library;
}  // namespace store

namespace viewers {

// Writes what a web page needs beside it into the folder it is shown from.
using PageResources = std::function<void(const QString& folder)>;

// The resources web page book `id` of `store` was stored with: the class
// "<title>_files" beside the book (the folder of pictures and styles a
// browser saves with a page, imported with it), written as a folder of that
// name by the store's export, which leaves out what lies under a locked
// class and writes only inside the folder. Empty when the book is no web
// page or the library holds no such class.
PageResources pageResources(store::Library& store, qint32 id);
// The same for a book already read: titled `title`, of format `format`, in
// class `pid`.
PageResources pageResources(store::Library& store, qint32 pid, const QString& title,
                            const QString& format);

}  // namespace viewers
