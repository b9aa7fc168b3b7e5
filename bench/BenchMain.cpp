// The benchmarks' entry: a widgets application on the offscreen platform
// (unless another is asked for), so the window benchmarks can run headless.
#include "engine/core/BigArray.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
#ifdef DIPWB_PREPARE_HEAP
    // The heap as the programs prepare it, for the benchmarks of their memory.
    PrepareHeapForPictures();
#endif
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The main windows made here record their sessions in a folder removed at the end.
    QTemporaryDir data;
    if (data.isValid())
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
