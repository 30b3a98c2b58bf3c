// Setup files (.nhf) as the launcher opens them, then the edit styles of their rows.
#include <exception>

#include "FuzzInput.h"
#include "engine/SetupEditor.h"
#include "platform/Dialog.h"
#include "platform/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "setupFile_no2.nhf");
  vantrosk::TRecordingDialog dialog;
  vantrosk::TStringList inputs;
  try {
    vantrosk::TSetupEditor setup(vantrosk::fuzz::Folder(), vantrosk::rf_no2, dialog, inputs);
    if (setup.LoadSetupFile(file)) setup.setEdit(vantrosk::rf_no2);
  } catch (const std::exception&) {
  }
  return 0;
}
