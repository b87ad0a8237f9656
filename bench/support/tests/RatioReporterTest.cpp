// The figures the benchmark programs print: which runs they pair and which way they divide.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RatioReporter.h"

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// A run of one iteration that took cpu seconds of CPU and real seconds of wall time.
BenchRun MakeRun(const std::string& function, const std::string& args, double cpu, double real) {
    // The adjusted times divide accumulated time by iterations and scale it to time_unit, so one
    // iteration in seconds gives cpu and real back unchanged.
    BenchRun run;
    run.run_name.function_name = function;
    run.run_name.args = args;
    run.run_type = BenchRun::RT_Iteration;
    run.iterations = 1;
    run.time_unit = benchmark::kSecond;
    run.cpu_accumulated_time = cpu;
    run.real_accumulated_time = real;
    return run;
}

std::vector<bench::RatioReporter::Figure> FiguresFor(const bench::RatioReport& report,
                                                     const std::vector<BenchRun>& runs) {
    // Both streams go into a string, so the console table that ConsoleReporter prints does not
    // reach the test's output.
    bench::RatioReporter reporter(report);
    std::ostringstream table;  // the usual table, not looked at here
    reporter.SetOutputStream(&table);
    reporter.SetErrorStream(&table);
    // Figures only reads what ReportRuns stored, so the runs have to be reported first.
    reporter.ReportRuns(runs);
    return reporter.Figures();
}

TEST(RatioReporterTest, CostAndThroughputDivideOppositeWays) {
    bench::RatioReport report;
    report.ratios = {{"cost", "measured/64", "reference/64", bench::Ratio::Reading::kCost},
                     {"rate", "measured/64", "reference/64", bench::Ratio::Reading::kThroughput}};
    // On the CPU clock, measured 8 over reference 2 gives a cost of 4 and a rate of 0.25; both
    // ratios name the same pair.
    const auto figures = FiguresFor(
        report, {MakeRun("reference", "64", 2.0, 1.0), MakeRun("measured", "64", 8.0, 1.0)});
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].label, "cost");
    EXPECT_DOUBLE_EQ(figures[0].value, 4.0);
    EXPECT_EQ(figures[1].label, "rate");
    EXPECT_DOUBLE_EQ(figures[1].value, 0.25);
}

TEST(RatioReporterTest, ReadsTheClockTheReportNames) {
    bench::RatioReport report;
    report.ratios = {{"x", "measured", "reference"}};
    const std::vector<BenchRun> runs = {MakeRun("reference", "", 1.0, 3.0),
                                        MakeRun("measured", "", 2.0, 12.0)};
    // The same runs give 2 / 1 = 2 on the CPU clock and 12 / 3 = 4 on the real clock.
    report.clock = bench::RatioReport::Clock::kCpu;
    ASSERT_EQ(FiguresFor(report, runs).size(), 1u);
    EXPECT_DOUBLE_EQ(FiguresFor(report, runs)[0].value, 2.0);
    report.clock = bench::RatioReport::Clock::kReal;
    ASSERT_EQ(FiguresFor(report, runs).size(), 1u);
    EXPECT_DOUBLE_EQ(FiguresFor(report, runs)[0].value, 4.0);
}

TEST(RatioReporterTest, PairsRunsByNameAndArgumentsOnly) {
    bench::RatioReport report;
    report.ratios = {{"x", "measured/10", "reference/10"}};
    BenchRun reference = MakeRun("reference", "10", 1.0, 1.0);
    // The reference carries an iteration count and a time type and is still found as
    // "reference/10", so these never enter the key.
    reference.run_name.iterations = "iterations:4000";
    reference.run_name.time_type = "real_time";
    // "measured/1000" is another key; the figure 3 / 1 = 3 comes from the "measured/10" run alone.
    BenchRun otherSize = MakeRun("measured", "1000", 9.0, 9.0);
    const auto figures =
        FiguresFor(report, {reference, otherSize, MakeRun("measured", "10", 3.0, 3.0)});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(figures[0].value, 3.0);
}

TEST(RatioReporterTest, LeavesOutRatiosWithAMissingFailedOrAggregateRun) {
    bench::RatioReport report;
    // "absent" has no reference run, "failed" reports an error and "mean" is an aggregate, so none
    // of them gives a figure even though "measured" and "reference" are reported normally.
    report.ratios = {{"absent", "measured", "nowhere"},
                     {"failed", "failed", "reference"},
                     {"aggregate", "mean", "reference"}};
    BenchRun failed = MakeRun("failed", "", 1.0, 1.0);
    failed.error_occurred = true;
    BenchRun mean = MakeRun("mean", "", 1.0, 1.0);
    mean.run_type = BenchRun::RT_Aggregate;
    EXPECT_TRUE(FiguresFor(report, {MakeRun("reference", "", 1.0, 1.0),
                                    MakeRun("measured", "", 1.0, 1.0), failed, mean})
                    .empty());
}

}  // namespace
