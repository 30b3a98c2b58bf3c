#pragma once
// A writable copy of the fixture program folder tests/fixtures/engine/program for one test.

#include <filesystem>

#include "TestSupport.h"

namespace vantrosk::test {

class ProgramCopy {
 public:
  ProgramCopy() {
    std::filesystem::copy(FixturesDir() / "engine" / "program", dir_.path() / "program",
                          std::filesystem::copy_options::recursive);
  }
  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path base() const { return dir_.path() / "program"; }

 private:
  TempDir dir_;
};

}  // namespace vantrosk::test
