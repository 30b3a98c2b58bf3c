#pragma once
// The files a run leaves for analysts beside the window's files: the count grid files,
// "results.csv" and the run manifest "manifest.json".

namespace vantrosk {

class TTool64;
class TCohortRun;

// Writes them into the run folder after the run's own files. A file that cannot be written is
// reported through the tool's dialog; returns whether all were written.
bool SaveAnalystFiles(TTool64& tool, const TCohortRun& run);

}  // namespace vantrosk
