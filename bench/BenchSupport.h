#pragma once
// Small pieces the benchmark programs share.
#include <QApplication>
#include <QList>
#include <QString>

#include <sys/resource.h>

namespace bench {

// Peak resident memory of the process so far, in KiB.
inline long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs offscreen unless a platform is asked for.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The label counts given on the command line, or 1, 100 and 1000.
inline QList<int> labelCounts(int argc, char** argv)
{
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = { 1, 100, 1000 };
    return counts;
}

} // namespace bench
