#pragma once
// Where an installed or built Vantrosk finds its shipped program folder, and where a user's own
// working copy of it lives.

#include <filesystem>

namespace vantrosk {

// Moves the shipped (read-only) program folder, e.g. for a relocated installation.
inline constexpr const char* kProgramDirVariable = "VANTROSK_PROGRAM_DIR";
// Moves the user's data folder (the XDG base directory variable).
inline constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";

// The shipped program folder: $VANTROSK_PROGRAM_DIR when set; else share/vantrosk/program beside
// the running executable's bin/ folder when it exists (an installed program); else `builtIn`,
// the program folder of the sources the executable was built from.
std::filesystem::path ShippedProgramFolder(const std::filesystem::path& builtIn);

// $XDG_DATA_HOME/vantrosk/program, or ~/.local/share/vantrosk/program; empty when neither
// variable gives an absolute folder.
std::filesystem::path DefaultWorkingFolder();

}  // namespace vantrosk
