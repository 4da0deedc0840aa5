// The entry points libFuzzer calls: the target is chosen once by the name the
// program was started under, and each input goes to it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace fuzztargets {
namespace {

using Target = int (*)(const uint8_t* data, size_t size);

struct NamedTarget {
  const char* name;
  Target run;
};

constexpr NamedTarget kTargets[] = {
    {"word_document", wordDocument},
    {"question_split", questionSplit},
    {"settings", settings},
    {"registry", registry},
    {"command_line", commandLine},
    {"answer_database", answerDatabase},
    {"library_open", libraryOpen},
    {"picture", picture},
    {"help_file", helpFile},
    {"archive", archive},
    {"web_page", webPage},
    {"item_list", itemList},
    {"drop", drop},
    {"shortcut", shortcut},
    {"internet_shortcut", internetShortcut},
    {"text_decoding", textDecoding},
    {"library_reads", libraryReads},
};

constexpr char kPrefix[] = "fuzz_";

Target chosen = nullptr;

// The target named by the program's file name after "fuzz_"; none for
// another name.
Target targetNamed(const char* program) {
  const char* slash = std::strrchr(program, '/');
  const char* name = slash != nullptr ? slash + 1 : program;
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return nullptr;
  name += sizeof kPrefix - 1;
  for (const NamedTarget& target : kTargets) {
    if (std::strcmp(target.name, name) == 0) return target.run;
  }
  return nullptr;
}

}  // namespace
}  // namespace fuzztargets

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzztargets::chosen = *argc > 0 ? fuzztargets::targetNamed((*argv)[0]) : nullptr;
  if (fuzztargets::chosen == nullptr) {
    std::fprintf(stderr, "Start the fuzz program as fuzz_<target>; the targets:\n");
    for (const fuzztargets::NamedTarget& target : fuzztargets::kTargets)
      std::fprintf(stderr, "  %s\n", target.name);
    std::exit(2);
  }
  fuzzsupport::initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzztargets::chosen(data, size);
}
