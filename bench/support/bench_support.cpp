/*
 * Reads single figures out of /proc, restarts the kernel's peak-memory mark, reduces a run's
 * figures to a median and fills in environment defaults. The functions share no state, but
 * UseHeadlessDefaults has to run before the Qt application object is built, because Qt picks its
 * platform then.
 */
#include "bench/support/bench_support.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

long ProcKilobytes(const char* File, const char* Field)
{
    std::ifstream in(File);
    std::string line;
    const std::size_t length = std::strlen(Field);
    while (std::getline(in, line)) {
        if (line.compare(0, length, Field) == 0)
            return std::stol(line.substr(length));
    }
    return -1;
}

void ResetPeakResident()
{
    // "5" resets the peak alone and leaves the pages' accessed bits as they are.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const std::size_t middle = Values.size() / 2;
    // Sorted figures 1, 3, 5, 9 give middle 2, so the result is (3 + 5) / 2 = 4.
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

void UseHeadlessDefaults()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TOLVANE_AUDIO_OUTPUT"))
        qputenv("TOLVANE_AUDIO_OUTPUT", "null");
}
