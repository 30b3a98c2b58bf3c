#include <cstdio>
#include <memory>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "platform/InstallPaths.h"
#include "platform/StringList.h"
#include "platform/TextCodec.h"

namespace vantrosk::cli {

std::filesystem::path ResolveBase(const std::string& base) {
  return base.empty() ? ShippedProgramFolder(VANTROSK_DEFAULT_PROGRAM_DIR) : std::filesystem::path(base);
}

void AddAreasCommand(CLI::App& app, std::function<int()>& run) {
  auto base = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("areas", "List the geographical areas of the program folder");
  cmd->add_option("--base", *base, "Program folder (default: the shipped program folder)");
  cmd->callback([&run, base] {
    run = [base] {
      if (!base->empty() && !std::filesystem::is_directory(*base))
        throw EUsageError("the program folder " + *base + " does not exist");
      auto file = ResolveBase(*base) / "Data" / "GeographicalAreas.txt";
      TStringList lines;
      try {
        lines.LoadFromFile(file);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
      }
      for (const auto& line : lines)
        if (!line.empty()) std::printf("%s\n", Cp1252ToUtf8(line).c_str());
      return 0;
    };
  });
}

}  // namespace vantrosk::cli
