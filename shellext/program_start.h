#pragma once

#include <QString>
#include <QStringList>

namespace shellext {

// Starts `program` with `options` and then `items`, each one argument of its
// own (no shell reads them), and does not wait for it. The program gets this
// process's environment. Texts go to the program as the bytes
// platform::text::encodeFileName makes of them, so a file name that is not
// UTF-8 arrives as it was. When the items do not fit on a command line (one
// argument over the kernel's limit for one, or all of them with the
// environment over its limit for all), they go in a list file instead: an
// anonymous in-memory file the program inherits, named after the options by
// manager::ModUI::kItemsFromOption and "/dev/fd/<n>". False when the program
// could not be started.
bool startProgram(const QString& program, const QStringList& options, const QStringList& items);

}  // namespace shellext
