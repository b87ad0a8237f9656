// The editor's start as a person sees it: the main window built over a macro folder and shown.
// The reference is the same start over an empty folder, so the ratio is what the macros cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "RatioReporter.h"
#include "RecordedMacros.h"
#include "window/MainWindow.h"

namespace {

// A data folder holding count macros of steps recorded steps each.
class DataFolder {
public:
    DataFolder(int count, int steps) {
        const QString folder = home.path() + QStringLiteral("/ZNS-V40/UserData/0/zns/");
        QDir().mkpath(folder);
        bench::WriteRecordedMacros(folder, count, steps);
    }

    QByteArray path() const { return home.path().toUtf8(); }

private:
    QTemporaryDir home;
};

void startAndShow(benchmark::State& state, const DataFolder& data) {
    qputenv("XDG_DATA_HOME", data.path());
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>();
        window->show();
        // Until the first paint is done.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void startWithEmptyFolder(benchmark::State& state) {
    static const DataFolder empty(0, 0);
    startAndShow(state, empty);
}

// 1,000 macros of 400 steps: about 8 MB of macro files.
void startWithThousandMacros(benchmark::State& state) {
    static const DataFolder full(1000, 400);
    startAndShow(state, full);
}

BENCHMARK(startWithEmptyFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(startWithThousandMacros)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The program's look: the style sheet decides what showing the window costs.
    QFile styleSheet(QStringLiteral(":/qss/macro"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        application.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    }
    return bench::RunBenchmarks(
        argc, argv,
        {"Start to the window shown, as a multiple of the start over an empty folder:",
         bench::RatioReport::Clock::kReal,
         {{"1,000 macros of 400 steps", "startWithThousandMacros", "startWithEmptyFolder"}}});
}
