// libFuzzer target: arbitrary bytes as a --script file read into one long-lived script,
// so every load also shows that nothing of the last one is kept. An accepted script is
// written back as text and must read again into the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/input_script.h"
#include "fuzz/fuzz_support.h"

namespace {

using platform::ScriptAction;
using platform::ScriptEvent;

constexpr const char* kScriptPath = "input.script";
constexpr const char* kRewrittenPath = "rewritten.script";

// The name a script line uses for a mouse button.
const char* ButtonName(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::Left: return "left";
    case platform::MouseButton::Right: return "right";
    case platform::MouseButton::Middle: return "middle";
  }
  std::abort();  // a button the reader cannot have produced
}

// One event as the line that stands for it, in upper case to cover the any-case names.
std::string LineOf(const ScriptEvent& event) {
  std::string line = std::to_string(event.timeMs) + " ";
  switch (event.action) {
    case ScriptAction::KeyDown: return line + "KEYDOWN " + std::to_string(event.scanCode) + "\n";
    case ScriptAction::KeyUp: return line + "KeyUp " + std::to_string(event.scanCode) + "\n";
    case ScriptAction::MouseMove:
      return line + "mousemove " + std::to_string(event.x) + "\t" + std::to_string(event.y) + "\n";
    case ScriptAction::MouseDown: return line + "mousedown " + ButtonName(event.button) + "\n";
    case ScriptAction::MouseUp: return line + "MouseUp " + ButtonName(event.button) + " # up\n";
    case ScriptAction::Deactivate: return line + "deactivate\n";
    case ScriptAction::Activate: return line + "activate\n";
    case ScriptAction::Quit: return line + "QUIT\n";
  }
  std::abort();  // an action the reader cannot have produced
}

// True when two events carry the same fields.
bool SameEvent(const ScriptEvent& a, const ScriptEvent& b) {
  return a.timeMs == b.timeMs && a.action == b.action && a.scanCode == b.scanCode && a.x == b.x &&
         a.y == b.y && a.button == b.button;
}

// Checks what an accepted script holds: times in order, and the same events once written
// back as text and read again.
void CheckAccepted(std::span<const ScriptEvent> events) {
  std::string text;
  for (size_t i = 0; i < events.size(); ++i) {
    if (i > 0 && events[i].timeMs < events[i - 1].timeMs) std::abort();  // times went backwards
    text += LineOf(events[i]);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (!quellor::fuzz::WriteInputFile(kRewrittenPath, bytes, text.size())) return;
  platform::InputScript again;
  if (!again.Load(kRewrittenPath) || again.Events().size() != events.size()) std::abort();
  for (size_t i = 0; i < events.size(); ++i)
    if (!SameEvent(again.Events()[i], events[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("input-script");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::InputScript script;
  if (!quellor::fuzz::WriteInputFile(kScriptPath, data, size)) return 0;
  if (script.Load(kScriptPath)) {
    if (!script.Error().empty() || script.Finished() != script.Events().empty()) std::abort();
    CheckAccepted(script.Events());
  } else {
    // A refused script keeps nothing and says which file and line failed.
    if (!script.Events().empty() || !script.Finished()) std::abort();
    if (script.Error().rfind(std::string("InputScript: ") + kScriptPath + " line ", 0) != 0) std::abort();
  }
  return 0;
}
