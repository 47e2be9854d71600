/*
 * Runs the program's body and turns what it throws into an exit status. The frame limit is an
 * expected end and gets a line on standard error; a thrown text or standard exception gets a
 * message box. Any other type passes on to the caller.
 */
#include "engine/app/entry.h"

#include <cstdio>
#include <exception>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/platform/message_box.h"

int RunGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (const FrameLimitReached& limit) {
    // Inactive frames use up the limit too, so they are named whenever there were some, to make
    // the numbers add up.
    if (limit.skippedFrames == 0) {
      std::fprintf(stderr, "quellor: stopped after %llu presented frames (--max-frames)\n",
                   static_cast<unsigned long long>(limit.presentedFrames));
    } else {
      std::fprintf(stderr, "quellor: stopped after %llu presented and %llu inactive frames (--max-frames)\n",
                   static_cast<unsigned long long>(limit.presentedFrames),
                   static_cast<unsigned long long>(limit.skippedFrames));
    }
    return kExitFrameLimit;
  } catch (const char* text) {
    platform::ShowMessageBox("Exception", text != nullptr ? text : "", MainWindow);
    return kExitFailure;
  } catch (const std::exception& failure) {
    platform::ShowMessageBox("Exception", failure.what(), MainWindow);
    return kExitFailure;
  }
}
