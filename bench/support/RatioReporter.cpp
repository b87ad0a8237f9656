/*
 * Keeps each plain iteration run's time under its name while Google Benchmark reports, passes the
 * runs on to the console table, and after the table prints one figure per configured pair whose
 * two runs both reported. The report's clock picks CPU or wall time. ReportRuns must have seen the
 * runs before Figures or Finalize can pair them.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <utility>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregates (mean, median, ...) of repetitions would overwrite the runs themselves.
        if (run.error_occurred || run.run_type != Run::RT_Iteration) {
            continue;
        }
        // The key follows Ratio's naming, function name plus "/args", as in "BM_Name/1024";
        // iteration counts and time type stay out of it. A later run under the same key replaces
        // the earlier one.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
            name += "/" + run.run_name.args;
        }
        timeByRun_[name] = report_.clock == RatioReport::Clock::kCpu ? run.GetAdjustedCPUTime()
                                                                     : run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

std::vector<RatioReporter::Figure> RatioReporter::Figures() const {
    std::vector<Figure> figures;
    for (const Ratio& ratio : report_.ratios) {
        const auto measured = timeByRun_.find(ratio.measured);
        const auto reference = timeByRun_.find(ratio.reference);
        // A zero or negative time would make the division meaningless, so such a pair is dropped
        // just like a missing one.
        if (measured == timeByRun_.end() || reference == timeByRun_.end() ||
            measured->second <= 0 || reference->second <= 0) {
            continue;  // filtered out on the command line, or failed
        }
        // Cost divides measured by reference, so 8 s over 2 s gives 4; throughput divides the
        // other way and gives 0.25.
        figures.push_back({ratio.label, ratio.reading == Ratio::Reading::kCost
                                            ? measured->second / reference->second
                                            : reference->second / measured->second});
    }
    return figures;
}

void RatioReporter::Finalize() {
    // The table is finished first, so the figures appear below it.
    ConsoleReporter::Finalize();
    const std::vector<Figure> figures = Figures();
    if (figures.empty()) {
        return;
    }
    std::printf("\n%s\n", report_.title.c_str());
    for (const Figure& figure : figures) {
        std::printf("  %s: %.2f\n", figure.label.c_str(), figure.value);
    }
    std::fflush(stdout);
}

int RunBenchmarks(int argc, char** argv, const RatioReport& report) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
