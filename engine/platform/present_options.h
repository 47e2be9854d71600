#pragma once
// How presenting may pace the game. In a window presentation waits for the display's
// vertical blank unless the player turns that off (--no-vsync); full screen, --bench and
// headless runs never wait. The GPU device reads this when it sets its swap interval.

namespace platform {

// Lets (true, the default) or stops a windowed presentation waiting for the vertical blank.
void AllowVerticalSync(bool allowed);

// True unless the player turned the wait off.
bool VerticalSyncAllowed();

}  // namespace platform
