#pragma once
// Runs the built vantrosk-cli as a user's shell would and captures what it says.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtil.h"

namespace vantrosk::test {

struct TCliResult {
  int status;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs vantrosk-cli with the arguments (already quoted for the shell); stderr goes through a
// file in `scratch`.
inline TCliResult RunCli(const std::string& arguments, const std::filesystem::path& scratch) {
  const std::filesystem::path errFile = scratch / "stderr.txt";
  const std::string command =
      std::string("'") + VANTROSK_CLI + "' " + arguments + " 2>'" + errFile.string() + "' </dev/null";
  TCliResult result{-1, {}, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadFileBytes(errFile);
  return result;
}

// A started vantrosk-cli that Finish waits for, so that several can run at once (stderr goes to
// errFile).
class TCliProcess {
 public:
  TCliProcess(const std::string& arguments, const std::filesystem::path& errFile) : errFile_(errFile) {
    const std::string command =
        std::string("'") + VANTROSK_CLI + "' " + arguments + " 2>'" + errFile.string() + "' </dev/null";
    pipe_ = ::popen(command.c_str(), "r");
  }
  TCliProcess(const TCliProcess&) = delete;
  TCliProcess& operator=(const TCliProcess&) = delete;
  ~TCliProcess() {
    if (pipe_) Finish();
  }
  TCliResult Finish() {
    TCliResult result{-1, {}, {}};
    if (!pipe_) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe_)) > 0) result.out.append(buffer, n);
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFileBytes(errFile_);
    return result;
  }

 private:
  std::filesystem::path errFile_;
  FILE* pipe_ = nullptr;
};

// A path quoted for the shell.
inline std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

}  // namespace vantrosk::test
