// What every benchmark program prints after Google Benchmark's table: each measured run as a
// ratio against a reference run of the same program, so a figure does not depend on the
// machine it was taken on.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Runs are named as the table names them, less what only says how they were run
// ("/iterations:4000", "/real_time", ...): "BM_Name" or "BM_Name/1024".
struct Ratio {
    enum class Reading {
        kCost,        // measured time over reference time: "how many times the reference"
        kThroughput,  // reference time over measured time: "how much of the reference's rate"
    };
    std::string label;
    std::string measured;
    std::string reference;
    Reading reading = Reading::kCost;
};

struct RatioReport {
    enum class Clock { kCpu, kReal };
    std::string title;  // printed above the figures: what they mean
    Clock clock = Clock::kCpu;
    std::vector<Ratio> ratios;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        std::string label;
        double value;
    };

    explicit RatioReporter(RatioReport report) : report_(std::move(report)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // The ratios whose two runs both reported a time; in the report's order.
    std::vector<Figure> Figures() const;

private:
    RatioReport report_;
    std::map<std::string, double> timeByRun_;
};

// The body of every benchmark program's main: runs what the command line selects, prints the
// table, then the report's figures. Returns main's result.
int RunBenchmarks(int argc, char** argv, const RatioReport& report);

// Defined by each program that links bench main (keyloom::bench_main): what it reports.
RatioReport ProgramRatios();

}  // namespace bench
