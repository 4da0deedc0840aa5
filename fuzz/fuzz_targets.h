#pragma once

#include <cstddef>
#include <cstdint>

// Every reader's fuzz target. One program holds them all, so the instrumented
// libraries are linked once; it runs the target its name names: fuzz_<name>
// (a link to the program) runs <name>. Each function is called by libFuzzer
// with one input and answers 0, or -1 for an input it does not take. The
// names are those of fuzz/CMakeLists.txt, which makes the links.
namespace fuzztargets {

int wordDocument(const uint8_t* data, size_t size);
int questionSplit(const uint8_t* data, size_t size);
int settings(const uint8_t* data, size_t size);
int registry(const uint8_t* data, size_t size);
int commandLine(const uint8_t* data, size_t size);
int answerDatabase(const uint8_t* data, size_t size);
int libraryOpen(const uint8_t* data, size_t size);
int picture(const uint8_t* data, size_t size);
int helpFile(const uint8_t* data, size_t size);
int archive(const uint8_t* data, size_t size);
int webPage(const uint8_t* data, size_t size);
int itemList(const uint8_t* data, size_t size);
int drop(const uint8_t* data, size_t size);
int shortcut(const uint8_t* data, size_t size);
int internetShortcut(const uint8_t* data, size_t size);
int textDecoding(const uint8_t* data, size_t size);
int libraryReads(const uint8_t* data, size_t size);

}  // namespace fuzztargets
