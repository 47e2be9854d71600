#pragma once
// A message for the player that cannot wait for the game's own screens: the "Exception"
// and "Error" boxes. The text always goes to standard error as well, so a run with no
// display (tests, benchmarks, a terminal) still shows it.

#include <string_view>

namespace platform {

class Window;

// Writes "title: text" to standard error, then, when there is a display to show it on,
// opens a box with the title, the text and an OK button and waits for the player. The
// cursor is let out of any confinement first so the button can be reached, and SIGTERM
// and SIGINT end the program again while the box waits. Returns true when a box was shown.
// Gives SIGTERM and SIGINT back their default action (ending the process). A box is shown
// only on the way out, so a signal while it waits ends the program at once.
void LetSignalsEndTheProgram();

bool ShowMessageBox(std::string_view title, std::string_view text, const Window* owner = nullptr);

}  // namespace platform
