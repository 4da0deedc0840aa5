#pragma once

#include <QString>
#include <functional>

namespace store {
class Library;
}  // namespace store

namespace browser {

namespace write_refusal {

// Why the store refused the write it was last asked for, when the user can
// act on it (another program holds the library, or it opened read-only),
// after a blank; otherwise empty.
QString reason(const store::Library* library);
// A command that would write a library opened read-only says so through
// `showmsg` and is refused (true).
bool refusedReadOnly(const store::Library* library,
                     const std::function<void(const QString&)>& showmsg);

}  // namespace write_refusal

}  // namespace browser
