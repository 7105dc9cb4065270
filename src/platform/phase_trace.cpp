#include "platform/phase_trace.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <cstdio>
#include <ctime>

void TracePhase(const char* name) {
    static const bool on = qEnvironmentVariableIsSet("TARNWILLOW_TRACE");
    if (!on) return;
    QElapsedTimer t;
    t.start();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "phase %s %lld %.1f\n", name, static_cast<long long>(t.msecsSinceReference()),
                 cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
    std::fflush(stderr);
}
