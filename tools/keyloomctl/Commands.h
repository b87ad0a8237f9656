// Each command group adds its subcommands to the program's parser. A subcommand chosen on
// the command line leaves its work in `action`, which runs after parsing succeeded and
// returns the exit code.
#pragma once

#include "Io.h"

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace keyloomctl {

using Action = std::function<int()>;

void AddDeviceCommands(CLI::App& app, const Io& io, Action& action);
void AddStoreCommands(CLI::App& app, const Io& io, Action& action);
void AddEditCommand(CLI::App& app, const Io& io, Action& action);
void AddHotKeyCommands(CLI::App& app, const Io& io, Action& action);
void AddTrayCommand(CLI::App& app, const Io& io, Action& action);

// The whole program: args without the program's name. Never throws.
int RunKeyloomctl(const std::vector<std::string>& args, const Io& io);

}  // namespace keyloomctl
