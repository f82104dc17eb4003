// Public types and constants of the audio library layer: handles, flags, attributes,
// notification kinds and error codes. Values follow the library the player was written
// against, so the player's numbers keep their meaning.
#pragma once
#include <cstdint>

namespace korvex::audio {

// A channel, capture channel, notification, DSP or tap; 0 is never a valid handle.
using Handle = std::uint32_t;

// Error codes (the per-thread last error).
enum Error : int {
    kOk = 0,
    kErrorMem = 1,
    kErrorFileOpen = 2,
    kErrorDriver = 3,
    kErrorBufLost = 4,
    kErrorHandle = 5,
    kErrorFormat = 6,
    kErrorPosition = 7,
    kErrorInit = 8,
    kErrorStart = 9,
    kErrorSsl = 10,
    kErrorAlready = 14,
    kErrorNotAudio = 17,
    kErrorNoChan = 18,
    kErrorIllType = 19,
    kErrorIllParam = 20,
    kErrorDevice = 23,
    kErrorNoPlay = 24,
    kErrorFreq = 25,
    kErrorNotFile = 27,
    kErrorEmpty = 31,
    kErrorNoNet = 32,
    kErrorCreate = 33,
    kErrorNoFx = 34,
    kErrorNotAvail = 37,
    kErrorDecode = 38,
    kErrorTimeout = 40,
    kErrorFileForm = 41,
    kErrorVersion = 43,
    kErrorCodec = 44,
    kErrorEnded = 45,
    kErrorUnknown = -1,
};

// Channel creation flags.
constexpr std::uint32_t kSampleFloat = 0x100;      // positions count 4-byte samples
constexpr std::uint32_t kMusicPrescan = 0x20000;   // modules: compute the length at load
constexpr std::uint32_t kStreamAutoFree = 0x40000; // freed when it stops or ends
constexpr std::uint32_t kUnicode = 0x80000000;     // file names are UTF-8 here; accepted, ignored

// Channel attributes.
enum class Attrib { Volume = 2, Pan = 3 };

// Activity of a channel.
enum Active : int { kStopped = 0, kPlaying = 1, kStalled = 2, kPaused = 3 };

// Notification kinds.
enum class SyncType { End = 2, Meta = 4, Free = 8, SetPos = 11 };

// Tags a channel can give.
enum class TagType { Id3 = 0, Icy = 4, Meta = 5, ModuleTitle = 0x10000 };

// File position kinds.
enum class FilePos { Current = 0, Download = 1, End = 2, Start = 3, Buffer = 5 };

// Configuration options.
enum class Config {
    FloatDsp = 9,       // 1: DSP callbacks see float samples (always the case here; kept)
    NetTimeout = 11,    // ms to wait for a server
    NetBuffer = 12,     // ms of network audio held ahead of playback
    NetPrebuf = 15,     // per cent of the network buffer filled before playback starts
    NetPlaylist = 21,   // 1: addresses naming a .pls/.m3u list are followed
};

struct ChannelInfo {
    int rate = 0;          // Hz of the source
    int channels = 0;      // of the source
    std::uint32_t flags = 0;
    int ctype = 0;         // 1 stream file, 2 network stream, 3 module, 4 memory, 5 plug-in, 6 capture
};

struct DeviceInfo {
    const char* outputName = "";   // "pulse", "null", "wav"
    int rate = 0;                  // the output's mixing rate
    int deviceRate = 0;            // the device's own rate (0 when it has none)
};

} // namespace korvex::audio
