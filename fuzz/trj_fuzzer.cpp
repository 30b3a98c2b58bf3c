// Risk trajectory files (.trj).
#include <exception>

#include "FuzzInput.h"
#include "engine/ASBrec.h"
#include "engine/RiskTraj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "trajectory.trj");
  try {
    vantrosk::TRiskTraj traj;
    if (traj.LoadFromFile(file)) {
      vantrosk::TASBrec record;
      traj.WriteToASB(record);
      traj.SaveToFile(file, true);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
