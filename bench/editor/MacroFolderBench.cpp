// Start-up reads every macro file once. The reference reads the same files' bytes without
// parsing; the ratio of the two is what the format costs on top of the file system.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RatioReporter.h"
#include "RecordedMacros.h"
#include "macros/MacroFolder.h"

namespace {

// A folder of count macros of 200 recorded steps each, a long recording.
class MacroFolderFixture {
public:
    explicit MacroFolderFixture(int count) { bench::WriteRecordedMacros(path(), count, 200); }

    QString path() const { return directory.path() + QLatin1Char('/'); }

private:
    QTemporaryDir directory;
};

void readBytesOnly(benchmark::State& state) {
    const MacroFolderFixture folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QStringList entries =
            QDir(folder.path())
                .entryList({QStringLiteral("*.zns")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        qint64 bytes = 0;
        for (const QString& entry : entries) {
            QFile file(folder.path() + entry);
            if (file.open(QIODevice::ReadOnly)) {
                bytes += file.readAll().size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void loadMacroFolder(benchmark::State& state) {
    const MacroFolderFixture folder(static_cast<int>(state.range(0)));
    const MacroFolder macros(folder.path());
    for (auto _ : state) {
        const MacroScriptList scripts = macros.loadAll();
        benchmark::DoNotOptimize(scripts.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(readBytesOnly)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadMacroFolder)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

bench::RatioReport bench::ProgramRatios() {
    return {"Loading the folder as a multiple of reading its bytes:",
            RatioReport::Clock::kCpu,
            {{"10 macros", "loadMacroFolder/10", "readBytesOnly/10"},
             {"200 macros", "loadMacroFolder/200", "readBytesOnly/200"}}};
}
