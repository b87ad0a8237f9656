/*
 * Builds a CLI11 app from the five command groups, each of which registers subcommands that may
 * set the shared action. An unknown first word is rejected before parsing. Parsing only chooses
 * the action, which then runs separately. Errors from parsing or from the action become exit codes
 * and messages on io.err.
 */
#include "Commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace keyloomctl {

int RunKeyloomctl(const std::vector<std::string>& args, const Io& io) {
    CLI::App app{
        "keyloomctl: the mouse, the file store, the hotkeys, the tray and the macro editor of "
        "the keyloom suite, for people and scripts.\nExit codes: 0 done, 1 failed, 2 usage."};
    app.name("keyloomctl");
    app.require_subcommand(1);
    app.fallthrough(false);
    Action action;
    AddDeviceCommands(app, io, action);
    AddStoreCommands(app, io, action);
    AddEditCommand(app, io, action);
    AddHotKeyCommands(app, io, action);
    AddTrayCommand(app, io, action);
    // CLI11 would only say that a command is missing.
    const auto commands = app.get_subcommands([](CLI::App*) { return true; });
    const bool known = std::any_of(commands.begin(), commands.end(), [&args](CLI::App* command) {
        return !args.empty() && command->get_name() == args.front();
    });
    // Only a first word without a leading '-' is checked, so options such as --help still reach
    // CLI11. For example, "frob" gets this message and the usage exit.
    if (!args.empty() && !args.front().empty() && args.front().front() != '-' && !known) {
        io.err << "keyloomctl: unknown command \"" << args.front()
               << "\"; run keyloomctl --help for the list\n";
        return kExitUsage;
    }
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help or the error and returns 0 for requests such as --help, which
        // then count as done.
        const int code = app.exit(error, io.out, io.err);
        return code == 0 ? kExitDone : kExitUsage;
    } catch (const CommandError& error) {
        io.err << "keyloomctl: " << error.what() << "\n";
        return error.ExitCode();
    }
    // Reached when parsing succeeded but no subcommand set an action.
    if (!action) {
        io.err << app.help();
        return kExitUsage;
    }
    try {
        const int code = action();
        // Flushes output on every path before returning or writing an error, so normal output
        // comes before the error text.
        io.out.flush();
        return code;
    } catch (const CommandError& error) {
        io.out.flush();
        io.err << "keyloomctl: " << error.what() << "\n";
        return error.ExitCode();
    } catch (const std::exception& error) {
        io.out.flush();
        io.err << "keyloomctl: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace keyloomctl
