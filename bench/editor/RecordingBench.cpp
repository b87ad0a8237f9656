// What one recorded event costs while a recording grows: a key event injected into the
// hook chain on the GUI thread, as the X11 source or Windows delivers it, recorded by the
// real main window. "Seen" includes what the user sees follow: the view laying out the new
// row, scrolling to it and painting; "hook" is the hook procedure alone, the time the
// system waits before passing the input on. Each is measured with 10, 1,000 and 10,000
// steps already in the buffer; the figure that matters is the ratio to the 10-step run.
#include <benchmark/benchmark.h>

#include <platform/testing/input.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "window/MainWindow.h"

namespace {

constexpr DWORD kVkA = 65;
constexpr DWORD kScanA = 0x1E;

// How many events may be recorded before the buffer is brought back to its size: it stays
// within a tenth (or 8 steps) of the size measured.
int refillEvery(int steps) {
    return std::max(8, steps / 10);
}

// A window recording into a new macro with "No delay": every event is one step.
class RecordingWindow {
public:
    RecordingWindow() {
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        QDir().mkpath(dataHome.path() + QStringLiteral("/ZNS-V40/UserData/0/zns"));
        window = std::make_unique<MainWindow>();
        window->show();
        button("pb_addmacro")->click();
        window->findChild<QRadioButton*>(QStringLiteral("rb_notime"))->click();
    }

    // Starts a new recording and fills its buffer with steps events, the view caught up.
    void restart(int steps) {
        if (recording) {
            button("pb_record")->click();
        }
        button("pb_record")->click();
        recording = true;
        for (int i = 0; i < steps; ++i) {
            injectNext();
        }
        QApplication::processEvents();
    }

    // A key going down and up by turns: no auto-repeat, one step each.
    void injectNext() {
        benchmark::DoNotOptimize(platform::testing::InjectKey(kVkA, kScanA, up));
        up = !up;
    }

private:
    QPushButton* button(const char* name) {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    QTemporaryDir dataHome;
    std::unique_ptr<MainWindow> window;
    bool recording = false;
    bool up = false;
};

// Made after the application and gone before it, by main.
std::unique_ptr<RecordingWindow>& recordingWindowSlot() {
    static std::unique_ptr<RecordingWindow> window;
    return window;
}

RecordingWindow& recordingWindow() {
    return *recordingWindowSlot();
}

void recordedEventSeen(benchmark::State& state) {
    RecordingWindow& window = recordingWindow();
    const int steps = static_cast<int>(state.range(0));
    window.restart(steps);
    int sinceRefill = 0;
    for (auto _ : state) {
        window.injectNext();
        QApplication::processEvents();
        if (++sinceRefill == refillEvery(steps)) {
            state.PauseTiming();
            window.restart(steps);
            sinceRefill = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void recordedEventHook(benchmark::State& state) {
    RecordingWindow& window = recordingWindow();
    const int steps = static_cast<int>(state.range(0));
    window.restart(steps);
    int sinceRefill = 0;
    for (auto _ : state) {
        window.injectNext();
        state.PauseTiming();
        QApplication::processEvents();
        if (++sinceRefill == refillEvery(steps)) {
            window.restart(steps);
            sinceRefill = 0;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(recordedEventSeen)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// A fixed count: the view's catch-up, left out of the figure, would otherwise set the pace.
BENCHMARK(recordedEventHook)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond);

// Each run's cost as a multiple of the same benchmark's 10-step run.
bench::RatioReport StepCountRatios() {
    bench::RatioReport report{"Cost per recorded event as a multiple of the cost with 10 steps:",
                              bench::RatioReport::Clock::kCpu,
                              {}};
    for (const std::string name : {"recordedEventSeen", "recordedEventHook"}) {
        for (const std::string steps : {"1000", "10000"}) {
            report.ratios.push_back(
                {name + " with " + steps + " steps", name + "/" + steps, name + "/10"});
        }
    }
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the injected events may reach the hooks, not a real keyboard on a display.
    qunsetenv("DISPLAY");
    // Without a display the injection is the only source of input the hooks can have.
    platform::testing::EnableInjectedInput();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's look: the style sheet and images decide what painting a row costs.
    QFile styleSheet(QStringLiteral(":/qss/macro"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        application.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    }
    recordingWindowSlot() = std::make_unique<RecordingWindow>();
    const int result = bench::RunBenchmarks(argc, argv, StepCountRatios());
    recordingWindowSlot().reset();
    return result;
}
