// Process-wide start of the audio library for the stream players: output choice, the rate
// rule, floating-point processing, network options, decoder plug-ins from
// "plugin/plugin.ini" and the patterns they give. Runs once per process.
#pragma once
#include <QString>
#include <stdexcept>

namespace korvex {

class AudioLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AudioLibrary {
    // The output setting ("pulse", "null", "null:fast", "wav:FILE"); KORVEX_AUDIO_OUTPUT
    // overrides it. Read at the start.
    static QString outputSetting;
    // The mixing rate to start at in Hz; 0 (the default) applies the rate rule: 44 100, or
    // the device's own rate when it is higher. Read at the start.
    static int rateSetting;
    // Starts the library once; the FX variant also switches floating-point processing on
    // when the output takes it. Throws AudioLibraryError with the system's message.
    static void start(bool fx);
    static bool started();
    // Channel flags every open adds: 0, or the float sample flag.
    static quint32 extraFlags();
    static void setExtraFlags(quint32 flags);
    // Stops the library (tests; the program keeps it for its whole life).
    static void stop();
};

// Name of the error constant, " (", code, ")".
QString ErrorText(int code);

} // namespace korvex
