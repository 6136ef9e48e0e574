// The main of the benchmarks: Google Benchmark on a headless backend with an empty store in
// memory for the whole run, as the tests have it; benchmarks that need a fresh one install
// their own.
#include <benchmark/benchmark.h>

#include "platform/headless/HeadlessBackend.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::headless::ScopedHeadless headless;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
