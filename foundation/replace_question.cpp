/*
 * Asks before a file is replaced, and tracks per thread whether an OwnReplaceQuestion object is
 * alive.
 */
#include "foundation/replace_question.h"

#include <QDir>

#include "platform/window_services/prompter.h"

namespace foundation {
namespace {

// A count, not a flag: when objects nest, the end of the inner one leaves active() true. Each must
// end on the thread that made it.
thread_local int ownReplaceQuestions = 0;

}  // namespace

bool askToReplace(const QString& path, const QString& title) {
  using namespace platform::ui;
  const QString question = QDir::toNativeSeparators(path) +
                           QStringLiteral(" already exists.\nDo you want to replace it?");
  // No is the default button, and any answer but Yes counts as a refusal.
  return prompter().msgBox(question, vbYesNo | vbExclamation | vbDefaultButton2, title) == vbYes;
}

OwnReplaceQuestion::OwnReplaceQuestion() {
  ++ownReplaceQuestions;
}

OwnReplaceQuestion::~OwnReplaceQuestion() {
  --ownReplaceQuestions;
}

bool OwnReplaceQuestion::active() {
  return ownReplaceQuestions > 0;
}

}  // namespace foundation
