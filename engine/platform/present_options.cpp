/*
 * Keeps one process-wide flag, true at first, which the setter writes and the getter reads.
 */
#include "engine/platform/present_options.h"

namespace platform {
namespace {

bool& Allowed() {
  static bool allowed = true;
  return allowed;
}

}  // namespace

void AllowVerticalSync(bool allowed) { Allowed() = allowed; }

bool VerticalSyncAllowed() { return Allowed(); }

}  // namespace platform
