#pragma once

#include <QString>
#include <QStringList>

namespace shellext {

// Starts `program` with `arguments`, each one argument of its own (no shell
// reads them), and does not wait for it. Texts go to the program as the
// bytes platform::text::encodeFileName makes of them, so a file name that is
// not UTF-8 arrives as it was. False when the program could not be started.
bool startProgram(const QString& program, const QStringList& arguments);

}  // namespace shellext
