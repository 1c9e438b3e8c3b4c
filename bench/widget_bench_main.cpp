// main() for the benchmarks that drive real windows: on the offscreen platform
// unless QT_QPA_PLATFORM names another (xcb, to measure on an X server).

#include <QApplication>

#include <benchmark/benchmark.h>

#include "services/look.h"

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::ApplyCommonLook();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
