#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private home, and its input as a file.
namespace fuzzsupport {

// Called once, before the first input: makes the Qt application object,
// points HOME, the XDG folders and the programs' application folder at a
// new private folder, and makes PATH name only that folder, so no outside
// program (a document converter) is ever started and nothing of the user's is read or written.
void initialize();

// The private folder, ending in "/".
QString folder();

// The input as bytes.
QByteArray bytesOf(const uint8_t* data, size_t size);

// Writes the input to `name` in the private folder, replacing the file of
// the last input, and answers its path. A database's journal files left by
// the last input are removed first, so each input is read on its own.
QString writeInput(const QString& name, const uint8_t* data, size_t size);

// The folder `name` in the private folder, emptied (made when missing), for
// what a reader writes from one input; its path, without a closing "/".
QString emptyFolder(const QString& name);

}  // namespace fuzzsupport
