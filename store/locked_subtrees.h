#pragma once

namespace store {

// How an id enumeration treats what lies under a locked class (isLocked).
// LeaveOut, the default, lists a locked class itself but nothing under it:
// no sub-class, no book, at any depth; asked for the rows under a class
// that is locked or lies under a locked class it lists none. Whatever shows
// titles or content to the user leaves out. Include lists everything: sizes,
// counts, deletion the user confirmed, and copies and exports that report
// what they leave out themselves ask for it.
enum class LockedSubtrees { LeaveOut, Include };

}  // namespace store
