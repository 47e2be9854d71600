#pragma once
// What the entry point needs beyond start-up: the program's exit statuses and the one
// handler that turns a text thrown anywhere below it into an "Exception" box.

#include <functional>

// Exit statuses of the program.
inline constexpr int kExitNormal = 0;      // the player quit
inline constexpr int kExitFailure = 1;     // start-up failed or a text was thrown
inline constexpr int kExitUsage = 2;       // the command line was not understood
inline constexpr int kExitFrameLimit = 3;  // --max-frames ran out before the run ended

// Runs body and returns its status. A thrown text (or standard exception) shows an
// "Exception" box with it, owned by MainWindow, and gives kExitFailure; the frame limit
// gives kExitFrameLimit with a line on standard error.
int RunGuarded(const std::function<int()>& body);
