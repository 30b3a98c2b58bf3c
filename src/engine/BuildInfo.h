#pragma once
// What built this program, for the run manifest.

namespace vantrosk {

// The project version, for instance "1.0.0".
const char* ProgramVersion();
// `git describe` of the sources at build time ("-dirty" with uncommitted changes); empty when
// the program was not built from a git checkout.
const char* SourceRevision();

}  // namespace vantrosk
