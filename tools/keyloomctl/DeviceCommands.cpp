// devices, apply, get, set, watch: the driver's operations for a person.
#include "Commands.h"
#include "DeviceAccess.h"
#include "FileIo.h"
#include "LineReader.h"
#include "Output.h"

#include <JQDriverInfo.h>

#include <CLI/CLI.hpp>
#include <json/json.h>

#include <poll.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>

namespace keyloomctl {
namespace {

// One instance of these options serves every subcommand of this group. Parsing fills only the
// members of the subcommand given, and the rest keep these defaults. forSeconds 0 means watch
// without end.
struct DeviceCommandOptions : DeviceOptions {
    bool json = false;
    std::string profileFile;
    std::string key;
    int32_t value = 0;
    std::string mode;
    std::vector<unsigned> bytes;
    double forSeconds = 0;
};

// withDevice is false for 'devices', which lists every mouse rather than choosing one.
void AddDeviceOptions(CLI::App* command, DeviceCommandOptions& options, bool withDevice = true) {
    command->add_flag("--simulate", options.simulate,
                      "use a simulated RX-4820 in this process instead of hidraw devices");
    command->add_option("--simulate-state", options.simulateState,
                        "keep the simulated mouse's memory and settings in this file between runs");
    if (withDevice) {
        command->add_option("--device", options.device,
                            "the mouse's path (as 'devices' lists it); default: the first mouse");
    }
}

// Device events as they come from the driver's worker thread, for the command's thread.
class EventQueue {
public:
    // Runs on the driver's worker thread. At most 4096 events wait; later ones are dropped until
    // the command takes the queue. The pipe is notified after the lock is released.
    static void Callback(void* context, uint32_t code, int32_t value) {
        auto* queue = static_cast<EventQueue*>(context);
        {
            std::lock_guard<std::mutex> lock(queue->mutex_);
            if (queue->events_.size() < 4096) {
                queue->events_.emplace_back(code, value);
            }
        }
        queue->wake_.Notify();
    }
    int Fd() const { return wake_.ReadFd(); }
    // The pipe is drained before the deque is swapped out. An event added after the drain either
    // lands in this batch or leaves the pipe readable for the next wait, so no event sits in the
    // queue without a wake. The deque is replaced by an empty one in one step under the lock.
    std::deque<std::pair<uint32_t, int32_t>> Take() {
        wake_.Drain();
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::deque<std::pair<uint32_t, int32_t>> events_;
    WakePipe wake_;
};

// Unregisters the callback before the queue goes away.
class EventSubscription {
public:
    // The queue must outlive the subscription. Callers declare the queue first, so the
    // subscription is destroyed, and the callback cleared, before the queue goes away.
    EventSubscription(JQOperations& device, EventQueue& queue) : device_(device) {
        device_.SetEventCallback(&EventQueue::Callback, &queue);
    }
    ~EventSubscription() { device_.SetEventCallback(nullptr, nullptr); }
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;

private:
    JQOperations& device_;
};

// Unknown codes are shown through Hex rather than dropped.
std::string EventName(uint32_t code) {
    switch (code) {
        case jq_event::kDpiLevel:
            return "dpi-level";
        case jq_event::kReportRate:
            return "report-rate";
        case jq_event::kCurrentProfile:
            return "profile";
        case jq_event::kStatusWord:
            return "status-word";
        default:
            return Hex(code, 8);
    }
}

std::string UniqueIdText(uint64_t id) {
    return Hex(id, 12);
}

// The JSON list holds the mice first, then the refused nodes; each refused node has an "error"
// member instead of model and uniqueId. In text, the mice go to standard output as a table and the
// refused nodes go to standard error. Example: no mouse and one refused node exits kExitFailed,
// while nothing found at all prints 'no mouse found' and exits kExitDone.
int RunDevices(const DeviceCommandOptions& options, const Io& io) {
    DeviceSession session(options, io);
    const DeviceScan scan = session.Scan();
    if (options.json) {
        Json::Value list(Json::arrayValue);
        for (const FoundMouse& mouse : scan.mice) {
            Json::Value entry;
            entry["path"] = mouse.path;
            entry["model"] = mouse.model;
            entry["uniqueId"] = static_cast<Json::UInt64>(mouse.uniqueId);
            list.append(entry);
        }
        for (const UnreachableDevice& device : scan.unreachable) {
            Json::Value entry;
            entry["path"] = device.path;
            entry["error"] = device.reason;
            list.append(entry);
        }
        PrintJson(io.out, list);
    } else {
        if (scan.mice.empty() && scan.unreachable.empty()) {
            io.out << "no mouse found\n";
        }
        if (!scan.mice.empty()) {
            std::vector<TableRow> rows;
            for (const FoundMouse& mouse : scan.mice) {
                rows.push_back({mouse.path, mouse.model, UniqueIdText(mouse.uniqueId)});
            }
            PrintTable(io.out, {"PATH", "MODEL", "UNIQUE ID"}, rows);
        }
        for (const UnreachableDevice& device : scan.unreachable) {
            io.err << device.path << ": " << device.reason << "\n";
        }
    }
    // A mouse the system keeps us from is a failure to list it.
    return scan.mice.empty() && !scan.unreachable.empty() ? kExitFailed : kExitDone;
}

// The two members the driver needs before it sends anything; checked here so a bad
// document is refused with a reason and the mouse is not touched.
std::string CheckProfileDocument(const std::string& text) {
    // stackLimit bounds the nesting depth the reader accepts.
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 256;
    Json::Value document;
    std::string errors;
    std::istringstream stream(text);
    if (!Json::parseFromStream(builder, stream, &document, &errors)) {
        return "not valid JSON: " + errors;
    }
    if (!document.isObject()) {
        return "not a profile document: the top level must be an object";
    }
    // A missing member reads as null, which is not an unsigned, so it is refused here too; -1 and
    // 5 are refused as well.
    const Json::Value& current = document["CurrentProfile"];
    if (!current.isUInt() || current.asUInt() > 4) {
        return "not a profile document: \"CurrentProfile\" must be a profile number 0 to 4";
    }
    if (!document["ProfileSet"].isArray()) {
        return "not a profile document: \"ProfileSet\" must be an array of profiles";
    }
    return {};
}

int RunApply(const DeviceCommandOptions& options, const Io& io) {
    const std::string document = ReadDocumentFile(options.profileFile);
    // ApplyProfile receives c_str, which would end the document at a zero byte, so such a file is
    // refused before any device work.
    if (document.find('\0') != std::string::npos) {
        throw Failed(options.profileFile + ": not a profile document: it holds a zero byte");
    }
    // The mouse is opened first so that "no mouse" is not hidden behind a document
    // problem; the document is checked before anything is sent.
    DeviceSession session(options, io);
    OpenDevice device(session.Driver(), session.ChoosePath());
    const std::string problem = CheckProfileDocument(document);
    if (!problem.empty()) {
        throw Failed(options.profileFile + ": " + problem + "; nothing was sent to the mouse");
    }
    // ApplyProfile returns 0 on failure, possibly after part of the profile was already written.
    if (device->ApplyProfile(document.c_str()) == 0) {
        throw Failed(device.Path() +
                     ": the mouse did not take the profile (it stopped answering or refused a "
                     "command); its memory may be partly written, apply the profile again");
    }
    io.out << "applied " << options.profileFile << " to " << device.Path() << "\n";
    return kExitDone;
}

// The active profile is known only from the mouse's status, which reaches the host as an
// event: ask for the status and wait for it.
int32_t ReadProfile(JQOperations& device, const std::string& path) {
    // The queue is declared before the subscription so that the callback is cleared before the
    // queue is destroyed.
    EventQueue queue;
    EventSubscription subscription(device, queue);
    int32_t level = 0;
    // GetDpiLevel serves as the status request, and level itself is not used. The status comes
    // back as events, the active profile among them.
    if (device.GetDpiLevel(&level) == 0) {
        throw Failed(path + ": the mouse did not report its status");
    }
    // Waits up to 2 seconds in 100 ms slices. Events other than the profile are discarded, and the
    // first profile event gives the result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        WaitReadable(queue.Fd(), 100);
        for (const auto& [code, value] : queue.Take()) {
            if (code == jq_event::kCurrentProfile) {
                return value;
            }
        }
    }
    throw Failed(path + ": the mouse did not report its active profile in time");
}

// JSON prints {name: value}; text prints "name text", for example "dpi-level 2".
void Emit(const Io& io, bool json, const std::string& name, const Json::Value& value,
          const std::string& text) {
    if (json) {
        Json::Value object;
        object[name] = value;
        PrintJson(io.out, object);
    } else {
        io.out << name << " " << text << "\n";
    }
}

int RunGet(const DeviceCommandOptions& options, const Io& io) {
    DeviceSession session(options, io);
    OpenDevice device(session.Driver(), session.ChoosePath());
    const std::string& key = options.key;
    // The lambda builds the error without throwing it, so each branch throws it itself.
    auto fail = [&device, &key]() {
        return Failed(device.Path() + ": the mouse did not answer the " + key + " request");
    };
    // The parser admits only these seven keys.
    if (key == "dpi-level") {
        int32_t level = 0;
        if (device->GetDpiLevel(&level) == 0) {
            throw fail();
        }
        Emit(io, options.json, key, level, std::to_string(level));
    } else if (key == "report-rate") {
        int32_t rate = 0;
        if (device->GetReportRate(&rate) == 0) {
            throw fail();
        }
        Emit(io, options.json, key, rate, std::to_string(rate));
    } else if (key == "profile") {
        const int32_t profile = ReadProfile(*device, device.Path());
        Emit(io, options.json, key, profile, std::to_string(profile));
    } else if (key == "model") {
        uint32_t model = 0;
        uint16_t version = 0;
        if (device->GetModelInfo(&model, &version) == 0) {
            throw fail();
        }
        Json::Value value;
        value["modelId"] = model;
        // Only the high byte of version is printed as the firmware; for example, 0x0312 gives
        // firmware 3.
        value["firmware"] = version >> 8;
        Emit(io, options.json, key, value,
             Hex(model, 6) + " firmware " + std::to_string(version >> 8));
    } else if (key == "dpi-gears") {
        uint8_t gears[8] = {};
        if (device->GetDpiGears(gears) == 0) {
            throw fail();
        }
        // Gear codes name DPI values through the table; a code outside it is shown as is.
        const DpiGear* table = nullptr;
        // The result of GetDpiTable is not checked here; a null table leaves every gear shown as
        // its code.
        device->GetDpiTable(&table);
        Json::Value value(Json::arrayValue);
        std::string text;
        // Four levels. For each one, the last table entry with a matching code gives the DPI: gear
        // code 5 with entry {dpi 800, code 5} shows 800, and a code not in the table shows "code
        // 5". JSON keeps the raw codes.
        for (int level = 0; level < 4; ++level) {
            std::string dpi = "code " + std::to_string(gears[level]);
            for (int i = 0; table != nullptr && i < 64 && table[i].dpi >= 0; ++i) {
                if (table[i].code == gears[level]) {
                    dpi = std::to_string(table[i].dpi);
                }
            }
            value.append(gears[level]);
            text += (level > 0 ? " " : "") + dpi;
        }
        Emit(io, options.json, key, value, text + " (DPI of levels 0 to 3)");
    } else if (key == "dpi-table") {
        const DpiGear* table = nullptr;
        // A null table is treated as no answer.
        if (device->GetDpiTable(&table) == 0 || table == nullptr) {
            throw fail();
        }
        Json::Value value(Json::arrayValue);
        std::string text;
        // The table ends with DPI -1; 64 bounds a table without its end.
        for (int i = 0; i < 64 && table[i].dpi >= 0; ++i) {
            Json::Value gear;
            gear["dpi"] = table[i].dpi;
            gear["code"] = table[i].code;
            value.append(gear);
            text += (i > 0 ? " " : "") + std::to_string(table[i].dpi);
        }
        Emit(io, options.json, key, value, text);
    } else if (key == "capability") {
        uint8_t capability = 0;
        if (device->GetCapability(&capability) == 0) {
            throw fail();
        }
        Emit(io, options.json, key, capability, std::to_string(capability));
    }
    return kExitDone;
}

int RunSet(const DeviceCommandOptions& options, const Io& io) {
    DeviceSession session(options, io);
    OpenDevice device(session.Driver(), session.ChoosePath());
    const std::string& key = options.key;
    // Each setter returns 0 when the mouse does not confirm. The parser sets key only from the
    // subcommands below.
    int result = 0;
    if (key == "dpi-level") {
        result = device->SetDpiLevel(options.value);
    } else if (key == "report-rate") {
        result = device->SetReportRate(options.value);
    } else if (key == "profile") {
        result = device->SetCurrentProfile(options.value);
    } else if (key == "mode") {
        // IsMember limits mode to "on" and "off": on sends 1, off sends 0.
        result = device->SetModeFlag(options.mode == "on" ? 1 : 0);
    } else if (key == "direct-data") {
        uint8_t data[4] = {};
        // At most four bytes are copied and unused ones stay 0; the count passed is how many were
        // given, 0 to 4.
        for (std::size_t i = 0; i < options.bytes.size() && i < 4; ++i) {
            data[i] = static_cast<uint8_t>(options.bytes[i]);
        }
        result = device->SendDirectData(static_cast<uint8_t>(options.value), data,
                                        static_cast<uint32_t>(options.bytes.size()));
    } else if (key == "direct-bytes") {
        // expected(4) guarantees exactly four bytes, so indexes 0 to 3 exist.
        result = device->SendDirectBytes(
            static_cast<uint8_t>(options.bytes[0]), static_cast<uint8_t>(options.bytes[1]),
            static_cast<uint8_t>(options.bytes[2]), static_cast<uint8_t>(options.bytes[3]));
    }
    if (result == 0) {
        throw Failed(device.Path() + ": the mouse did not confirm " + key);
    }
    io.out << key << " set\n";
    return kExitDone;
}

int RunWatch(const DeviceCommandOptions& options, const Io& io) {
    DeviceSession session(options, io);
    OpenDevice device(session.Driver(), session.ChoosePath());
    EventQueue queue;
    EventSubscription subscription(*device, queue);
    // One status request, so the current state is printed first.
    int32_t level = 0;
    // The result is not checked: any answer arrives as events and is printed like the rest.
    device->GetDpiLevel(&level);
    // Under --simulate, lines on standard input are the simulated mouse's buttons.
    LineReader buttons(session.Simulated() != nullptr ? io.inputFd : -1);
    const bool bounded = options.forSeconds > 0;
    // For example, --for 1.5 puts the deadline 1500 ms ahead; when forSeconds is 0 the deadline is
    // ignored.
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(static_cast<int64_t>(options.forSeconds * 1000));
    for (;;) {
        pollfd waits[3] = {
            {queue.Fd(), POLLIN, 0}, {io.stopFd, POLLIN, 0}, {buttons.Fd(), POLLIN, 0}};
        // The 200 ms timeout bounds how late the deadline is noticed. The return value is not
        // needed, since revents and the queue are checked on every turn.
        poll(waits, 3, 200);
        // Events are printed and flushed before the stop check, so events already queued are still
        // printed when stop arrives.
        for (const auto& [code, value] : queue.Take()) {
            if (options.json) {
                Json::Value event;
                event["event"] = EventName(code);
                event["value"] = value;
                io.out << JsonLine(event) << "\n";
            } else {
                // The status word is shown as hex of its low 16 bits; other values are shown in
                // decimal.
                io.out << EventName(code) << " "
                       << (code == jq_event::kStatusWord ? Hex(static_cast<uint16_t>(value), 4)
                                                         : std::to_string(value))
                       << "\n";
            }
            io.out.flush();
        }
        // POLLHUP counts too, so input left when standard input closes is still read.
        if ((waits[2].revents & (POLLIN | POLLHUP)) != 0) {
            buttons.Fill();
            while (auto line = buttons.Next()) {
                std::string why;
                // Empty lines are skipped. Simulated() is non-null here, because the reader has a
                // descriptor only under --simulate.
                if (!line->empty() && !session.Simulated()->Press(*line, &why)) {
                    io.err << "keyloomctl: " << why << "\n";
                }
            }
        }
        // Stop and the deadline are checked last, after this turn's events and buttons.
        if ((waits[1].revents & (POLLIN | POLLHUP)) != 0 ||
            (bounded && std::chrono::steady_clock::now() >= deadline)) {
            return kExitDone;
        }
    }
}

}  // namespace

void AddDeviceCommands(CLI::App& app, const Io& io, Action& action) {
    // One options object, shared by pointer, stays alive in the callbacks and in the action after
    // parsing. io and action are captured by reference and must outlive the run of the action.
    auto options = std::make_shared<DeviceCommandOptions>();

    CLI::App* devices = app.add_subcommand("devices", "List the mice that can be used");
    AddDeviceOptions(devices, *options, false);
    devices->add_flag("--json", options->json, "print JSON for scripts");
    // The callback runs only for the subcommand given, after it is parsed, and only stores the
    // work to do.
    devices->callback(
        [options, &io, &action] { action = [options, &io] { return RunDevices(*options, io); }; });

    CLI::App* apply = app.add_subcommand("apply", "Write a JSON profile document to the mouse");
    apply->add_option("PROFILE", options->profileFile, "the profile document (JSON)")->required();
    AddDeviceOptions(apply, *options);
    apply->callback(
        [options, &io, &action] { action = [options, &io] { return RunApply(*options, io); }; });

    CLI::App* get = app.add_subcommand("get", "Read a setting of the mouse");
    get->add_option("SETTING", options->key,
                    "dpi-level, report-rate, profile, model, dpi-gears, dpi-table or capability")
        ->required()
        ->check(CLI::IsMember({"dpi-level", "report-rate", "profile", "model", "dpi-gears",
                               "dpi-table", "capability"}));
    get->add_flag("--json", options->json, "print JSON for scripts");
    AddDeviceOptions(get, *options);
    get->callback(
        [options, &io, &action] { action = [options, &io] { return RunGet(*options, io); }; });

    CLI::App* set = app.add_subcommand("set", "Change a setting of the mouse");
    // 'set' needs exactly one setting subcommand.
    set->require_subcommand(1);
    struct Setting {
        const char* name;
        const char* help;
        int maximum;
    };
    // dpi-level and report-rate take 0 to 15 and profile takes 0 to 4, each checked by the parser.
    for (const Setting& setting :
         {Setting{"dpi-level", "DPI level of the active profile", 15},
          Setting{"report-rate", "report rate (index) of the active profile", 15},
          Setting{"profile", "the active profile", 4}}) {
        CLI::App* command = set->add_subcommand(setting.name, setting.help);
        command
            ->add_option("VALUE", options->value,
                         std::string("0 to ") + std::to_string(setting.maximum))
            ->required()
            ->check(CLI::Range(0, setting.maximum));
        AddDeviceOptions(command, *options);
        // All three settings share options->value, so the callback records which one was chosen;
        // the name is copied into the lambda as a string.
        command->callback([options, &io, &action, name = std::string(setting.name)] {
            options->key = name;
            action = [options, &io] { return RunSet(*options, io); };
        });
    }
    CLI::App* mode = set->add_subcommand("mode", "the mouse's mode flag");
    mode->add_option("STATE", options->mode, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    AddDeviceOptions(mode, *options);
    mode->callback([options, &io, &action] {
        options->key = "mode";
        action = [options, &io] { return RunSet(*options, io); };
    });
    CLI::App* directData =
        set->add_subcommand("direct-data", "send a value and up to 4 bytes, unacknowledged");
    directData->add_option("VALUE", options->value, "0 to 255")
        ->required()
        ->check(CLI::Range(0, 255));
    // BYTES takes 0 to 4 values, each 0 to 255.
    directData->add_option("BYTES", options->bytes, "up to 4 bytes, 0 to 255")
        ->check(CLI::Range(0u, 255u))
        ->expected(0, 4);
    AddDeviceOptions(directData, *options);
    directData->callback([options, &io, &action] {
        options->key = "direct-data";
        action = [options, &io] { return RunSet(*options, io); };
    });
    CLI::App* directBytes = set->add_subcommand("direct-bytes", "send four bytes, unacknowledged");
    directBytes->add_option("BYTES", options->bytes, "exactly 4 bytes, 0 to 255")
        ->required()
        ->check(CLI::Range(0u, 255u))
        ->expected(4);
    AddDeviceOptions(directBytes, *options);
    directBytes->callback([options, &io, &action] {
        options->key = "direct-bytes";
        action = [options, &io] { return RunSet(*options, io); };
    });

    CLI::App* watch =
        app.add_subcommand("watch",
                           "Print the mouse's events (DPI level, report rate, profile) "
                           "until interrupted");
    watch->add_flag("--json", options->json, "one JSON object per line");
    // Allows up to a year; 0, the default, means no limit.
    watch->add_option("--for", options->forSeconds, "stop after this many seconds")
        ->check(CLI::Range(0.0, 86400.0 * 365));
    AddDeviceOptions(watch, *options);
    watch->callback(
        [options, &io, &action] { action = [options, &io] { return RunWatch(*options, io); }; });
}

}  // namespace keyloomctl
