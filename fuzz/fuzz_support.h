#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private home, and its input as a file.
namespace fuzzsupport {

// Called once, by the LLVMFuzzerInitialize every target gets from here:
// makes the Qt application object,
// points HOME, the XDG folders and the programs' application folder at a
// new private folder, and makes PATH name only that folder, so no outside
// program (a document converter) is ever started and nothing of the user's is read or written.
void initialize(int* argc, char*** argv);

// The private folder, ending in "/".
QString folder();

// The input as bytes.
QByteArray bytesOf(const uint8_t* data, size_t size);

// Writes the input to `name` in the private folder, replacing the file of
// the last input, and answers its path. A database's journal files left by
// the last input are removed first, so each input is read on its own.
QString writeInput(const QString& name, const uint8_t* data, size_t size);

}  // namespace fuzzsupport
