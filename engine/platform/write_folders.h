#pragma once
// Where the game writes its log and its screenshots. A run folder the player can write
// keeps both, as it always has; a folder that is not theirs to write (an installed, read-
// only data folder) sends them to the per-user folders of the XDG base directories:
// the log to ${XDG_STATE_HOME:-~/.local/state}/quellor/, screenshots to
// ${XDG_DATA_HOME:-~/.local/share}/quellor/screenshots/. A write that fails is reported
// once per kind on standard error.

#include <filesystem>
#include <string_view>

namespace platform {

// The two kinds of file the game writes beside its data.
enum class WriteKind { Log, Screenshots };

// Decides once, after start-up has moved to the run folder, where each kind goes: the
// working directory while it is writable and not shared (shared is true for an installed
// data folder, which is never written), else the per-user folder, made if missing.
void ChooseWriteFolders(bool runFolderShared);

// Back to writing everything in the working directory (the state before any choice).
void ResetWriteFolders();

// The folder a kind is written to; empty for the working directory.
const std::filesystem::path& WriteFolder(WriteKind kind);

// The path of a file of that kind: its folder joined with name.
std::filesystem::path WritePath(WriteKind kind, std::string_view name);

// The per-user folder a kind goes to when the run folder is not writable; empty when
// neither the XDG variable nor HOME names a folder.
std::filesystem::path UserWriteFolder(WriteKind kind);

// Says on standard error that a file of this kind could not be written, the first time
// only for each kind; later failures of that kind stay quiet.
void ReportWriteFailure(WriteKind kind, const std::filesystem::path& path);

}  // namespace platform
