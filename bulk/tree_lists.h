#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class clsFilePath;
namespace store {
class Library;
}  // namespace store

// What the bulk scans list of one class or folder, in the store's and the
// file-path object's orders.
namespace bulk {

// The books directly in `cls`, in id order.
std::vector<qint32> booksIn(store::Library& store, qint32 cls);
// The classes directly in `cls`, in id order.
std::vector<qint32> classesIn(store::Library& store, qint32 cls);
// The full paths of the folders directly in `folder`.
QStringList foldersIn(const clsFilePath& fp, const QString& folder);
// The full paths of the files of normalised type `type` directly in `folder`.
QStringList filesIn(const clsFilePath& fp, const QString& folder, const QString& type);

}  // namespace bulk
