#pragma once

#include <QString>

namespace foundation {

// The standard question before a save replaces `path`, a file that exists,
// in a Yes/No message box titled `title` with No as its default; true on Yes.
bool askToReplace(const QString& path, const QString& title);

// While an OwnReplaceQuestion lives, the save dialog of
// clsFilePath::getAfile does not ask whether to replace an existing file:
// the command that holds it asks its own question before it writes.
class OwnReplaceQuestion {
 public:
  OwnReplaceQuestion();
  ~OwnReplaceQuestion();
  OwnReplaceQuestion(const OwnReplaceQuestion&) = delete;
  OwnReplaceQuestion& operator=(const OwnReplaceQuestion&) = delete;

  // Whether one is alive on this thread.
  static bool active();
};

}  // namespace foundation
