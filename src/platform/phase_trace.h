#pragma once
// Named moments of start-up and page loading, printed on stderr with the monotonic clock in
// milliseconds when TARNWILLOW_TRACE is set: for finding where the time goes.
void TracePhase(const char* name);
