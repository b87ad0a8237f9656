// The main of every benchmark program that needs nothing around its runs.
#include "RatioReporter.h"

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, bench::ProgramRatios());
}
