// libFuzzer entry for the game's command line: the bytes are the arguments, split at NUL
// bytes. Every tool is registered as in the game, but none runs: only the parse is under test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// A subcommand's own callback is where its tool runs (and owns what its options fill in), so it
// is left in place: the parse stops as soon as a subcommand is read whole, before any tool
// could run. CommandLine::Parse takes the stop as a finished run.
void ParseOnly(CLI::App& app) {
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    sub->parse_complete_callback([] { throw CLI::Success(); });
    ParseOnly(*sub);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMaxArgs = 64;
  std::vector<std::string> args = {"brawnix"};
  std::string current;
  for (std::size_t i = 0; i < size && args.size() < kMaxArgs; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty() && args.size() < kMaxArgs) args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  app::CommandLine line;
  ParseOnly(line.Cli());
  line.Parse(static_cast<int>(argv.size()), argv.data());
  return 0;
}
