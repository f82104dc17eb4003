// The audio library layer: process-wide start and stop, channels addressed by handles,
// transport, attributes with slides, notifications, DSP hooks and taps, decoder plug-ins,
// outputs and capture. No Qt here. Every call sets the calling thread's last error
// (kOk on success); a 0 or stale handle fails with kErrorHandle and changes nothing.
//
// Threads: one decoder thread per channel fills the channel's ring buffer; one output
// thread mixes the playing channels and runs DSP callbacks and taps; one notification
// thread runs the sync callbacks (end, freed, position set, meta) in the order they arose.
//
// Lock order, outermost first: a channel's `mutex_` (ring buffer, state, syncs) → the engine's
// `mutex` (the channel and capture tables; held only for a lookup or a change of the tables,
// never while calling into a channel) → the notifier's `mutex_` (its queue). A channel's
// `procMutex_` (DSPs and taps) is never held together with its `mutex_`: the mixer releases
// one before taking the other. `wakeMutex` and `tapMutex` are leaves. Callbacks run on the
// notification thread with no lock of the layer held.
#pragma once
#include "engine/audio/audio_types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvex::audio {

// ---- errors ----------------------------------------------------------------------------
int lastError();
// The constant's name for a code ("BASS_ERROR_FILEOPEN"), empty for codes without one.
const char* errorName(int code);
// Name, " (", code, ")": "BASS_ERROR_FILEOPEN (2)".
std::string errorText(int code);

// ---- start and stop --------------------------------------------------------------------
// Output description: "pulse" (default), "null" (real time), "null:fast" (as fast as it is
// read), "wav:FILE" (as fast as read), "wav-rt:FILE" (real time). The environment
// variable KORVEX_AUDIO_OUTPUT overrides `setting` for every program of the project.
std::string effectiveOutput(const std::string& setting);

// Starts the layer on an output. rate 0 applies the rate rule: 44 100 Hz, or the device's
// own rate when it is higher. Fails with kErrorAlready when started, kErrorDriver/kErrorInit
// when the output cannot be opened (`outputError` then says why).
bool init(const std::string& output, int rate = 0);
bool isStarted();
// Frees every channel and stops the threads.
bool free();
bool getDeviceInfo(DeviceInfo& info);
// The reason the last failed init gave (the output's own message).
std::string outputError();
bool setConfig(Config option, int value);
// The sample rate of a local file's audio as its header gives it (nothing is decoded, the
// layer need not be started); 0 when unknown. Lets a program that nobody listens to mix at
// its source's own rate instead of resampling.
int fileSampleRate(const std::string& path);
int getConfig(Config option);

// ---- decoder plug-ins ------------------------------------------------------------------
struct PluginFormat {
    std::string name;  // "FLAC"
    std::string exts;  // "*.flac;*.fla"
};
// Loads a decoder plug-in (a shared library with the interface of decoder_plugin_api.h).
Handle pluginLoad(const std::string& path);
std::vector<PluginFormat> pluginGetInfo(Handle plugin);
bool pluginFree(Handle plugin);

// ---- channels ------------------------------------------------------------------------
// Built-in file formats: MP3, MP2, MP1, Ogg Vorbis, WAV, AIFF; others through plug-ins.
Handle streamCreateFile(const std::string& path, std::uint32_t flags);
// The bytes are copied; the caller may free its buffer afterwards.
Handle streamCreateMemory(const void* data, std::size_t size, std::uint32_t flags);
// http://, https:// (and anything FFmpeg opens). Blocks until the server answered and the
// format is known (at most the NetTimeout); playback waits for NetPrebuf of the buffer.
// Meant for a worker thread: `cancel`, when another thread sets it, ends the wait early
// (fails with kErrorTimeout).
Handle streamCreateUrl(const std::string& url, std::uint32_t flags, const std::atomic<bool>* cancel = nullptr);
// Tracker modules through libopenmpt.
Handle musicLoad(const std::string& path, std::uint32_t flags);
// A stream fed by a producer (called on the decoder thread; returns frames written, 0 at
// the end). Samples are interleaved float.
using StreamProc = std::function<int(float* out, int frames)>;
Handle streamCreate(int rate, int channels, std::uint32_t flags, StreamProc proc);
bool streamFree(Handle channel);
bool musicFree(Handle channel);

bool channelPlay(Handle channel, bool restart);
bool channelPause(Handle channel);
bool channelStop(Handle channel);
int channelIsActive(Handle channel);  // Active; kStopped for a bad handle

// Positions in bytes of the channel's own format (rate × channels × 2, or 4 with kSampleFloat).
std::uint64_t channelGetPosition(Handle channel);  // UINT64_MAX on failure
std::uint64_t channelGetLength(Handle channel);    // UINT64_MAX when unknown
bool channelSetPosition(Handle channel, std::uint64_t bytes);
double channelBytes2Seconds(Handle channel, std::uint64_t bytes);  // < 0 on failure
std::uint64_t channelSeconds2Bytes(Handle channel, double seconds);
std::uint64_t streamGetFilePosition(Handle channel, FilePos mode);  // UINT64_MAX on failure

bool channelGetInfo(Handle channel, ChannelInfo& info);
// Id3: the 128 bytes of an ID3v1 tag; Meta: the last ICY metadata text (inside a META
// notification: the text that raised it); Icy: the ICY
// headers, one a line; ModuleTitle: a module's title.
std::optional<std::string> channelGetTags(Handle channel, TagType type);
// A stream title is announced (Meta notification, Meta tag) when its first sample is heard,
// not when the decoder reads it ahead of the buffer. Frames the channel's taps have been
// handed since the title now heard began: where a recording split at that title falls.
// 0 before the first title or for a bad handle.
std::int64_t channelFramesSinceTitle(Handle channel);

// Volume 0..1, pan -1..1. A slide ramps sample by sample from the current value to the
// target over `ms`; a volume slide to a negative target fades to silence and then stops
// and frees the channel (a channel left to fade out is released by its own fade).
bool channelSetAttribute(Handle channel, Attrib attrib, float value);
bool channelGetAttribute(Handle channel, Attrib attrib, float& value);
bool channelSlideAttribute(Handle channel, Attrib attrib, float value, int ms);
bool channelIsSliding(Handle channel, Attrib attrib);

// Peak levels of the last 20 ms played: left in the low word, right in the high word,
// 0..32768, before volume. UINT32_MAX on failure.
std::uint32_t channelGetLevel(Handle channel);
// The most recent `frames` stereo frames played (before volume); returns frames given.
int channelGetData(Handle channel, float* stereoOut, int frames);

// ---- notifications, DSP, taps ------------------------------------------------------------
// Runs on the notification thread: (sync handle, channel, data).
using SyncProc = std::function<void(Handle sync, Handle channel, std::uint32_t data)>;
Handle channelSetSync(Handle channel, SyncType type, SyncProc proc);
bool channelRemoveSync(Handle channel, Handle sync);

// In-place processing of interleaved float samples, run on the output thread just before
// the channel's volume and pan; higher priority runs first (equal: in order of setting).
using DspProc = std::function<void(float* samples, int frames, int channels, int rate)>;
Handle channelSetDsp(Handle channel, DspProc proc, int priority);
bool channelRemoveDsp(Handle channel, Handle dsp);

// Read-only view of what a channel plays, after its DSP chain and before volume (the
// encoder/recorder tap). Runs on the output thread (or the capture thread): copy and return.
using TapProc = std::function<void(const float* samples, int frames, int channels, int rate)>;
Handle channelSetTap(Handle channel, TapProc proc);
bool channelRemoveTap(Handle channel, Handle tap);
// What goes to the output after mixing (stereo); one tap at a time, empty to remove.
void setOutputTap(TapProc proc);

// ---- capture ---------------------------------------------------------------------------
// Capture device names by index (PulseAudio sources, monitors included); empty without a server.
std::vector<std::string> recordGetDevices();
// Starts capturing from device `index` (-1: the default source). The channel plays nothing;
// its taps receive the captured samples, and level/data work as for playing channels.
// channelStop/streamFree end it.
Handle recordStart(int index, int rate, int channels);

} // namespace korvex::audio
