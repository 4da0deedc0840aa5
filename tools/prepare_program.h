#pragma once

namespace platform::ui {
class Prompter;
}

namespace ModUI {

// What both programs do before their entry procedure: `prompter` (the
// windowed one, living as long as the application object) installed, the
// accessibility bridge connected without starting a session bus, the
// default icon theme where the desktop names none, the temporary folders of
// programs no longer running removed and the class picker registered for
// the viewers.
void prepareProgram(platform::ui::Prompter& prompter);

}  // namespace ModUI
