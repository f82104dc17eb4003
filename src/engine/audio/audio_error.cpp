/*
 * Keeps the audio layer's last error code separately for each thread, and turns codes into
 * readable names. `setError` and `lastError` write and read the same thread-local value, so an
 * error is seen only on the thread that set it. `setNotifiedMeta` records a channel and its title
 * text on the current thread, and `notifiedMeta` hands that text back only to a query for the same
 * channel.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_error.h"

#include <array>

namespace korvex::audio {

namespace {
thread_local int tlsLastError = kOk;

// Index = code; codes the library left unnamed stay empty.
constexpr std::array<const char*, 46> kNames = {
    "BASS_OK", "BASS_ERROR_MEM", "BASS_ERROR_FILEOPEN", "BASS_ERROR_DRIVER",
    "BASS_ERROR_BUFLOST", "BASS_ERROR_HANDLE", "BASS_ERROR_FORMAT", "BASS_ERROR_POSITION",
    "BASS_ERROR_INIT", "BASS_ERROR_START", "BASS_ERROR_SSL", "BASS_ERROR_REINIT", "", "",
    "BASS_ERROR_ALREADY", "", "", "BASS_ERROR_NOTAUDIO", "BASS_ERROR_NOCHAN",
    "BASS_ERROR_ILLTYPE", "BASS_ERROR_ILLPARAM", "BASS_ERROR_NO3D", "BASS_ERROR_NOEAX",
    "BASS_ERROR_DEVICE", "BASS_ERROR_NOPLAY", "BASS_ERROR_FREQ", "", "BASS_ERROR_NOTFILE", "",
    "BASS_ERROR_NOHW", "", "BASS_ERROR_EMPTY", "BASS_ERROR_NONET", "BASS_ERROR_CREATE",
    "BASS_ERROR_NOFX", "", "", "BASS_ERROR_NOTAVAIL", "BASS_ERROR_DECODE", "BASS_ERROR_DX",
    "BASS_ERROR_TIMEOUT", "BASS_ERROR_FILEFORM", "BASS_ERROR_SPEAKER", "BASS_ERROR_VERSION",
    "BASS_ERROR_CODEC", "BASS_ERROR_ENDED"};
} // namespace

thread_local unsigned tlsMetaChannel = 0;
thread_local const std::string* tlsMetaText = nullptr;

namespace detail {
void setError(int code) { tlsLastError = code; }
void setNotifiedMeta(unsigned channel, const std::string* text) {
    tlsMetaChannel = channel;
    tlsMetaText = text;
}
const std::string* notifiedMeta(unsigned channel) {
    // Any other channel gets nullptr, and so does every channel once the pair has been reset to 0
    // and nullptr.
    return channel == tlsMetaChannel ? tlsMetaText : nullptr;
}
} // namespace detail

int lastError() { return tlsLastError; }

const char* errorName(int code) {
    if (code == kErrorUnknown)
        return "BASS_ERROR_UNKNOWN";
    // Negative codes other than -1, and codes of 46 or more, fall outside the table and get "".
    // Unfilled slots inside the table also give "".
    if (code < 0 || code >= static_cast<int>(kNames.size()))
        return "";
    return kNames[static_cast<std::size_t>(code)];
}

std::string errorText(int code) {
    // Code 5 gives "BASS_ERROR_HANDLE (5)". An unnamed code such as 12 gives " (12)".
    return std::string(errorName(code)) + " (" + std::to_string(code) + ")";
}

} // namespace korvex::audio
