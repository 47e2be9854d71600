#pragma once
// The live input sources of one kind (keyboard or mouse), which the event pump feeds.
// A source is listed from its construction to its destruction. The list itself is never
// destroyed: the game's keyboard and mouse are statics that open their sources after they
// were made, so at program exit they (and their sources) are destroyed after anything
// made later, and a source must still be able to leave the list then.

#include <algorithm>
#include <span>
#include <vector>

namespace platform {

template <typename Source>
class LiveSources {
public:
  // Lists a source that has started.
  static void Add(Source* source) { List().push_back(source); }

  // Takes a source off the list; one not listed is ignored.
  static void Remove(Source* source) { std::erase(List(), source); }

  // Every listed source, in the order they were added.
  static std::span<Source* const> All() { return List(); }

private:
  static std::vector<Source*>& List() {
    static auto* const sources = new std::vector<Source*>;  // never destroyed, see above
    return *sources;
  }
};

}  // namespace platform
