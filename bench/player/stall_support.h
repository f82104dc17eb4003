// What the UI-stall benchmarks share: a throw-away copy of the shipped program folder, test
// tones written through the recorder's WAV encoder, and the UI thread's own CPU time (a long
// gap with little of it is the scheduler or a blocking wait, not work on the thread).
#pragma once
#include <QString>

#include <functional>

namespace korvex::bench {

// Copies the shipped data folder (the program folder's files) and the built decoder plug-ins
// into `to`, writable.
void copyShippedData(const QString& to);

// Writes `seconds` of 16-bit stereo at 44.1 kHz; `sample(t)` is the value at t seconds.
bool writeToneWav(const QString& path, double seconds, const std::function<double(double t)>& sample);

// CPU time the calling thread has used, in milliseconds.
double threadCpuMs();

} // namespace korvex::bench
