// ApplyProfile against simulated mice. With a reply latency of 1 ms (a 1 kHz USB mouse) the
// time is dominated by the mouse; the reference is that many latency waits on the same
// clock, so the counter "overhead" is the driver's own share. With no latency the time per
// exchange is the driver's machinery alone, beside a bare round trip through the same HID
// layer without the driver.
#include "JQDriverInfo.h"
#include "RatioReporter.h"
#include "SimulatedMouse.h"

#include <HIDComm.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Five profiles with keys, gears, lighting and a report rate each: 137 exchanges.
constexpr const char* kDocument = R"({"CurrentProfile": 2, "ProfileSet": [
    {"Enable": 1, "Profile": {"KeyDefine": [{"KeyValue": "14281"}, {"KeyValue": "FE0000"}],
     "DPI": 1, "DPILevel": [{"DPIGear": 3, "DPILEColor": 1}, {"DPIGear": 7, "DPILEColor": 2}],
     "LEEnable": 1, "LEColor": 2, "LEStyles": 1, "CPIX": 5, "CPIY": 5, "ReportRate": 1}},
    {"Enable": 1, "Profile": {"DPI": 2, "LEEnable": 1, "LEStyles": 0, "ReportRate": 2}},
    {"Enable": 1, "Profile": {"DPI": 3, "QSDPIEnable": 1, "QSDPIKey": 4, "ReportRate": 3}},
    {"Enable": 0, "Profile": {"DPI": 0, "LESleep": 20, "ReportRate": 0}},
    {"Enable": 1, "Profile": {"DPI": 1, "RepeaterSpeed": 3, "ReportRate": 1}}]})";

class Driver {
public:
    Driver() : library_(dlopen(RX4820_DRIVER_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (library_ == nullptr) {
            throw std::runtime_error(dlerror());
        }
        auto* registerDriver =
            reinterpret_cast<JQDriverInfo* (*)(uint32_t)>(dlsym(library_, "JQDriverRegister"));
        info_ = registerDriver != nullptr ? registerDriver(0x01000001) : nullptr;
        if (info_ == nullptr) {
            throw std::runtime_error("no driver descriptor");
        }
    }
    ~Driver() { dlclose(library_); }
    const JQDriverInfo& info() const { return *info_; }

private:
    void* library_;
    JQDriverInfo* info_;
};

// A simulated mouse with its open device, released at the end.
class Mouse {
public:
    Mouse(const Driver& driver, const std::wstring& path, std::chrono::microseconds latency)
        : driver_(driver), mouse_(path, WithLatency(latency)) {
        device_ = driver.info().CreateDevice(path.c_str());
        if (device_ == nullptr) {
            throw std::runtime_error("the simulated mouse did not open");
        }
    }
    ~Mouse() { driver_.info().ReleaseDevice(device_); }

    JQOperations& device() { return *device_; }
    std::size_t Exchanges() const { return mouse_.Received().size(); }

private:
    static rx4820sim::Description WithLatency(std::chrono::microseconds latency) {
        rx4820sim::Description description = rx4820sim::Baseline();
        description.replyLatency = latency;
        return description;
    }

    const Driver& driver_;
    rx4820sim::SimulatedMouse mouse_;
    JQOperations* device_;
};

// The ideal: count waits of latency each, on the clock the simulated mouse answers by.
double IdealSeconds(std::size_t count, std::chrono::microseconds latency) {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        std::this_thread::sleep_until(Clock::now() + latency);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t ExchangesPerApplication(const Driver& driver) {
    Mouse probe(driver, L"sim:bench/count", std::chrono::microseconds(0));
    if (probe.device().ApplyProfile(kDocument) != 1) {
        throw std::runtime_error("the benchmark document does not apply");
    }
    return probe.Exchanges();
}

void BM_ApplyProfile(benchmark::State& state) {
    const std::chrono::microseconds latency(state.range(0));
    Driver driver;
    const std::size_t exchanges = ExchangesPerApplication(driver);
    Mouse mouse(driver, L"sim:bench/apply", latency);
    double measured = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (mouse.device().ApplyProfile(kDocument) != 1) {
            state.SkipWithError("ApplyProfile failed");
            break;
        }
        measured += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perApplication = measured / static_cast<double>(state.iterations());
    state.counters["exchanges"] = static_cast<double>(exchanges);
    state.counters["us_per_exchange"] = perApplication * 1e6 / static_cast<double>(exchanges);
    if (latency.count() > 0) {
        const double ideal = IdealSeconds(exchanges, latency);
        state.counters["ideal_ms"] = ideal * 1e3;
        state.counters["overhead"] = perApplication / ideal - 1.0;
    }
}
BENCHMARK(BM_ApplyProfile)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ideal on its own line, for the eye: the exchanges of one application, each one
// latency long.
void BM_IdealExchanges(benchmark::State& state) {
    const std::chrono::microseconds latency(state.range(0));
    Driver driver;
    const std::size_t exchanges = ExchangesPerApplication(driver);
    for (auto _ : state) {
        benchmark::DoNotOptimize(IdealSeconds(exchanges, latency));
    }
    state.counters["exchanges"] = static_cast<double>(exchanges);
}
BENCHMARK(BM_IdealExchanges)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two mice applying at once, each from its own thread, against one mouse alone.
void BM_TwoMiceApplyAtOnce(benchmark::State& state) {
    const std::chrono::microseconds latency(state.range(0));
    Driver driver;
    Mouse first(driver, L"sim:bench/first", latency);
    Mouse second(driver, L"sim:bench/second", latency);
    for (auto _ : state) {
        int results = 0;
        std::thread other([&] { results += second.device().ApplyProfile(kDocument); });
        const int own = first.device().ApplyProfile(kDocument);
        other.join();
        if (own + results != 2) {
            state.SkipWithError("ApplyProfile failed");
            break;
        }
    }
}
BENCHMARK(BM_TwoMiceApplyAtOnce)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One status command and its reply through the HID layer, without the driver.
class BareRoundTrip : public CHIDCommSTD {
public:
    ~BareRoundTrip() override { Close(); }

    bool OnReport(const unsigned char*, unsigned long) override {
        std::lock_guard<std::mutex> lock(mutex_);
        replied_ = true;
        reply_.notify_one();
        return true;
    }
    bool Exchange() {
        const unsigned char status[7] = {rx4820sim::wire::kStatus};
        _HID_REPORT report;
        MakeHIDReport(status, 7, &report, rx4820sim::wire::kReportId);
        std::unique_lock<std::mutex> lock(mutex_);
        replied_ = false;
        unsigned long written = 0;
        if (Write(report.data, report.length, &written, nullptr, 1000) != 0) {
            return false;
        }
        return reply_.wait_for(lock, std::chrono::seconds(1), [this] { return replied_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable reply_;
    bool replied_ = false;
};

void BM_BareRoundTrip(benchmark::State& state) {
    rx4820sim::Description description = rx4820sim::Baseline();
    description.replyLatency = std::chrono::microseconds(state.range(0));
    rx4820sim::SimulatedMouse mouse(L"sim:bench/bare", description);
    BareRoundTrip hid;
    if (hid.Open(L"sim:bench/bare") != 0) {
        state.SkipWithError("no simulated mouse");
        return;
    }
    for (auto _ : state) {
        if (!hid.Exchange()) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(BM_BareRoundTrip)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One status query through the driver: the same round trip plus the driver's exchange.
void BM_DriverStatusQuery(benchmark::State& state) {
    Driver driver;
    Mouse mouse(driver, L"sim:bench/status", std::chrono::microseconds(0));
    for (auto _ : state) {
        int32_t level = 0;
        if (mouse.device().GetDpiLevel(&level) != 1) {
            state.SkipWithError("GetDpiLevel failed");
            break;
        }
    }
}
BENCHMARK(BM_DriverStatusQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

bench::RatioReport bench::ProgramRatios() {
    return {"Wall time as a multiple of the reference's:",
            RatioReport::Clock::kReal,
            {{"status query through the driver, over a bare round trip", "BM_DriverStatusQuery",
              "BM_BareRoundTrip/0"},
             {"two mice applying at once, 1 ms latency, over one mouse alone",
              "BM_TwoMiceApplyAtOnce/1000", "BM_ApplyProfile/1000"}}};
}
