// store: the file store's folder tree and protected records for a person or a script.
#include "Commands.h"
#include "FileIo.h"
#include "Output.h"
#include "StoreSession.h"

#include <Utf8Conversion.h>

#include <CLI/CLI.hpp>
#include <json/json.h>

#include <unistd.h>

#include <memory>
#include <sstream>

namespace keyloomctl {
namespace {

// One StoreOptions is shared by every store subcommand. user and model use -1 for "not given", and
// the range checks keep any given value at zero or above.
struct StoreOptions {
    int user = -1;
    int model = -1;
    std::string folder;
    uint64_t profileFolder = 0;
    bool fullPaths = false;
    bool json = false;
    std::string entry;
    std::string hostFile;
    std::string name;
    std::string in;
    std::string out;
    bool raw = false;
    bool yes = false;
};

std::wstring Wide(const std::string& text) {
    return text::Utf8ToWide(text);
}

// The store takes host files by full path; a person types them relative to here.
std::string Absolute(const std::string& path) {
    // A leading '/' marks an absolute path, which is kept as it is. Anything else is joined to the
    // current folder, so "notes.txt" typed in /home/p becomes "/home/p/notes.txt".
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    char buffer[4096];
    // getcwd fails when the current folder's path does not fit the 4096-byte buffer, among other
    // reasons.
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        throw Failed("cannot tell the current folder");
    }
    return std::string(buffer) + "/" + path;
}

void NeedOneOwner(const StoreOptions& options) {
    // The two tests must differ. Both given (true == true) or neither given (false == false)
    // throws.
    if ((options.user >= 0) == (options.model >= 0)) {
        throw Usage("give exactly one of --user N or --model N");
    }
}

void Check(int result, const std::string& what) {
    // Store calls report failure as zero; any nonzero value passes.
    if (result == 0) {
        throw Failed(what);
    }
}

int RunList(const StoreOptions& options, const Io& io) {
    StoreSession store;
    const char* listing = nullptr;
    // Without --user the listing is of user 0.
    const int user = options.user < 0 ? 0 : options.user;
    // Failure is a zero result or a null listing.
    Check(store->ListUserFiles(user, Wide(options.folder).c_str(), options.fullPaths ? 1 : 0,
                               &listing) != 0 &&
              listing != nullptr,
          "cannot list UserData/" + std::to_string(user) + "/" + options.folder +
              " (no such folder, or a name that leaves the store)");
    Json::CharReaderBuilder builder;
    Json::Value files;
    std::string errors;
    std::istringstream stream(listing);
    if (!Json::parseFromStream(builder, stream, &files, &errors)) {
        throw Failed("the store gave a listing that is not JSON: " + errors);
    }
    // A null parse result, such as the JSON literal null, becomes an empty array, so --json prints
    // [] and the plain listing prints nothing.
    if (files.isNull()) {
        files = Json::Value(Json::arrayValue);
    }
    if (options.json) {
        PrintJson(io.out, files);
        return kExitDone;
    }
    // Entries that are not objects, or that lack a string "File", are skipped without a message.
    for (const Json::Value& file : files) {
        if (file.isObject() && file["File"].isString()) {
            io.out << file["File"].asString() << "\n";
        }
    }
    return kExitDone;
}

std::string OwnerText(const StoreOptions& options) {
    return options.user >= 0 ? "UserData/" + std::to_string(options.user)
                             : "ModelData/" + std::to_string(options.model);
}

int RunFileOperation(const std::string& operation, const StoreOptions& options, const Io& io) {
    NeedOneOwner(options);
    StoreSession store;
    const std::wstring entry = Wide(options.entry);
    // Every operation pairs a user-folder call with a model-folder call, and NeedOneOwner has
    // already made sure exactly one owner is set.
    const bool user = options.user >= 0;
    const int owner = user ? options.user : options.model;
    const std::string where = OwnerText(options) + "/" + options.entry;
    if (operation == "import") {
        // The host path is made absolute before it is widened, since the store takes host files by
        // full path.
        const std::wstring source = Wide(Absolute(options.hostFile));
        Check(user ? store->ImportUserFile(owner, entry.c_str(), source.c_str())
                   : store->ImportModelFile(owner, entry.c_str(), source.c_str()),
              "cannot import " + options.hostFile + " as " + where);
        io.out << "imported " << where << "\n";
    } else if (operation == "export") {
        const std::wstring target = Wide(Absolute(options.hostFile));
        Check(user ? store->ExportUserFile(owner, entry.c_str(), target.c_str())
                   : store->ExportModelFile(owner, entry.c_str(), target.c_str()),
              "cannot export " + where + " to " + options.hostFile);
        io.out << "exported " << where << "\n";
    } else if (operation == "delete") {
        Check(user ? store->DeleteUserFile(owner, entry.c_str())
                   : store->DeleteModelFile(owner, entry.c_str()),
              "cannot delete " + where + " (not there?)");
        io.out << "deleted " << where << "\n";
    } else if (operation == "path") {
        const wchar_t* path = nullptr;
        // A nonzero result with a null path still counts as failure.
        Check((user ? store->GetUserFilePath(owner, entry.c_str(), &path)
                    : store->GetModelFilePath(owner, entry.c_str(), &path)) != 0 &&
                  path != nullptr,
              "no path for " + where);
        io.out << text::WideToUtf8(path) << "\n";
    }
    return kExitDone;
}

// Records are opaque to the store; this tool keeps them JSON unless told otherwise.
std::string RecordInput(const StoreOptions& options, const Io& io) {
    const std::string text = options.in.empty() || options.in == "-" ? ReadAll(io.inputFd)
                                                                     : ReadDocumentFile(options.in);
    // The record reaches the store through c_str, so anything after a zero byte would be lost.
    if (text.find('\0') != std::string::npos) {
        throw Failed("a record cannot hold a zero byte");
    }
    // The JSON is parsed only to validate it; the original text, not a reformatted copy, is what
    // gets stored. stackLimit allows nesting up to 256 levels.
    if (!options.raw) {
        Json::CharReaderBuilder builder;
        builder["stackLimit"] = 256;
        Json::Value value;
        std::string errors;
        std::istringstream stream(text);
        if (!Json::parseFromStream(builder, stream, &value, &errors)) {
            throw Failed("the record is not valid JSON (use --raw to store any text): " + errors);
        }
    }
    return text;
}

void RecordOutput(const StoreOptions& options, const Io& io, const char* text) {
    // An empty --out or "-" prints to standard output; any other value names a file.
    if (options.out.empty() || options.out == "-") {
        io.out << text;
    } else {
        WriteUserFile(options.out, text);
    }
}

int RunRecord(bool write, const std::string& kind, const StoreOptions& options, const Io& io) {
    StoreSession store;
    std::string input;
    if (write) {
        // Input is read only for writes, so for a read, input stays empty.
        input = RecordInput(options, io);
    }
    const char* text = nullptr;
    int result = 0;
    std::string what = kind;
    if (kind == "account") {
        result = write ? store->WriteAccount(input.c_str()) : store->ReadAccount(&text);
    } else if (kind == "app-config") {
        // The backslashes in the message are escaped twice in the source, so the user sees
        // '\\Config\\app.json'.
        if (options.name.empty() || options.name.front() != '\\') {
            throw Usage(
                "the application configuration's path starts with a backslash, as in "
                "'\\\\Config\\\\app.json'");
        }
        const std::wstring path = Wide(options.name);
        result = write ? store->WriteAppConfig(path.c_str(), input.c_str())
                       : store->ReadAppConfig(path.c_str(), &text);
        what += " " + options.name;
    } else if (kind == "profile") {
        const std::wstring name = Wide(options.name);
        // The profile kind defaults to user 0 when --user is not given.
        const int user = options.user < 0 ? 0 : options.user;
        result = write
                     ? store->WriteProfile(user, options.profileFolder, name.c_str(), input.c_str())
                     : store->ReadProfile(user, options.profileFolder, name.c_str(), &text);
        what += " UserData/" + std::to_string(user) + "/" + std::to_string(options.profileFolder) +
                "/" + options.name;
    } else if (kind == "model-data") {
        // The model-data subcommand already requires --model; this check also covers a caller that
        // reaches RunRecord without it.
        if (options.model < 0) {
            throw Usage("model data needs --model N");
        }
        const std::wstring name = Wide(options.name);
        result = write ? store->WriteModelData(options.model, name.c_str(), input.c_str())
                       : store->ReadModelData(options.model, name.c_str(), &text);
        what += " ModelData/" + std::to_string(options.model) + "/" + options.name;
    }
    // A read needs both a nonzero result and a non-null text; a write needs only the result.
    if (result == 0 || (!write && text == nullptr)) {
        throw Failed(write ? "cannot write " + what
                           : "cannot read " + what + " (missing, damaged or not a record)");
    }
    if (write) {
        io.out << "wrote " << what << "\n";
    } else {
        RecordOutput(options, io, text);
    }
    return kExitDone;
}

void AddOwner(CLI::App* command, StoreOptions& options) {
    // The 0-9999999 range keeps given numbers non-negative, so -1 still means "not given"
    // downstream.
    command->add_option("--user", options.user, "user number (UserData/N)")
        ->check(CLI::Range(0, 9999999));
    command->add_option("--model", options.model, "model number (ModelData/N)")
        ->check(CLI::Range(0, 9999999));
}

void AddRecordKinds(CLI::App* parent, bool write, const std::shared_ptr<StoreOptions>& options,
                    const Io& io, Action& action) {
    // The parent requires exactly one of the kinds to be chosen.
    parent->require_subcommand(1);
    struct Kind {
        const char* name;
        const char* help;
    };
    for (const Kind& kind : {Kind{"account", "the account record"},
                             Kind{"app-config", "an application configuration record"},
                             Kind{"profile", "a profile record of a user"},
                             Kind{"model-data", "a model data record"}}) {
        const std::string name = kind.name;
        CLI::App* command = parent->add_subcommand(name, kind.help);
        if (name == "app-config") {
            command
                ->add_option("PATH", options->name,
                             "path below the base folder, starting with a backslash")
                ->required();
        } else if (name == "profile") {
            // Only profile takes --user here; account takes nothing beyond --in, --out or --raw.
            command->add_option("--user", options->user, "user number, default 0")
                ->check(CLI::Range(0, 9999999));
            command
                ->add_option("--folder", options->profileFolder,
                             "profile folder id (a number, such as a mouse's unique id)")
                ->required();
            command->add_option("NAME", options->name, "the record's file name")->required();
        } else if (name == "model-data") {
            command->add_option("--model", options->model, "model number")
                ->required()
                ->check(CLI::Range(0, 9999999));
            command->add_option("NAME", options->name, "the record's file name")->required();
        }
        if (write) {
            command->add_option("--in", options->in,
                                "read the record from this file (default: "
                                "standard input)");
            command->add_flag("--raw", options->raw, "store any text, not only JSON");
        } else {
            command->add_option("--out", options->out,
                                "write the record to this file, user-only (default: standard "
                                "output)");
        }
        // The callback only stores the action, and the work runs when the caller invokes it after
        // parsing. options is held by shared_ptr so it lives as long as the action; io and action
        // are captured by reference and must outlive it. name is copied because kind is a loop
        // variable.
        command->callback([options, &io, &action, write, name] {
            action = [options, &io, write, name] { return RunRecord(write, name, *options, io); };
        });
    }
}

}  // namespace

void AddStoreCommands(CLI::App& app, const Io& io, Action& action) {
    // Sharing one options object is workable because exactly one store subcommand is required and
    // run.
    auto options = std::make_shared<StoreOptions>();
    CLI::App* store = app.add_subcommand("store", "The suite's files and records (file store)");
    store->require_subcommand(1);

    CLI::App* list = store->add_subcommand("list", "List a user's folder");
    list->add_option("--user", options->user, "user number, default 0")
        ->check(CLI::Range(0, 9999999));
    list->add_option("--folder", options->folder, "sub-folder, default the user's folder");
    list->add_flag("--full-paths", options->fullPaths, "print full paths");
    list->add_flag("--json", options->json, "print JSON for scripts");
    list->callback(
        [options, &io, &action] { action = [options, &io] { return RunList(*options, io); }; });

    struct FileOperation {
        const char* name;
        const char* help;
        const char* hostFile;
    };
    for (const FileOperation& operation :
         {FileOperation{"import", "Copy a file into the store", "SOURCE"},
          FileOperation{"export", "Copy a file out of the store", "TARGET"},
          FileOperation{"delete", "Delete a file or folder of the store", nullptr},
          FileOperation{"path", "Print where an entry of the store lives", nullptr}}) {
        const std::string name = operation.name;
        CLI::App* command = store->add_subcommand(name, operation.help);
        AddOwner(command, *options);
        command->add_option("ENTRY", options->entry, "path inside the user's or model's folder")
            ->required();
        // Only import and export take a host file, as the positional SOURCE or TARGET.
        if (operation.hostFile != nullptr) {
            command->add_option(operation.hostFile, options->hostFile, "file of this machine")
                ->required();
        }
        command->callback([options, &io, &action, name] {
            action = [options, &io, name] { return RunFileOperation(name, *options, io); };
        });
    }

    AddRecordKinds(store->add_subcommand("read", "Print a protected record"), false, options, io,
                   action);
    AddRecordKinds(store->add_subcommand("write", "Store a protected record"), true, options, io,
                   action);

    CLI::App* deleteAll =
        store->add_subcommand("delete-all", "Delete the whole base folder and everything in it");
    deleteAll->add_flag("--yes", options->yes, "really delete");
    deleteAll->callback([options, &io, &action] {
        action = [options, &io] {
            // --yes is checked when the action runs, not while parsing, so leaving it out gives a
            // usage error only after parsing has succeeded.
            if (!options->yes) {
                throw Usage("delete-all deletes every file of the suite; add --yes to confirm");
            }
            StoreSession store;
            // A zero from DeleteAllData becomes the error through Check.
            Check(store->DeleteAllData(), "cannot delete the base folder");
            io.out << "deleted all data\n";
            return kExitDone;
        };
    });
}

}  // namespace keyloomctl
