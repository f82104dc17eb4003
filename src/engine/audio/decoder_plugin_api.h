/* The C interface of decoder plug-ins: a shared library exporting korvex_decoder_plugin().
 * The host passes the interface version it speaks; a plug-in built for another version
 * returns NULL and is not loaded. Samples are interleaved 32-bit float at the source's
 * own rate and channel count; the host converts them. All calls on one decoder come from
 * one thread at a time. */
#ifndef KORVEX_DECODER_PLUGIN_API_H
#define KORVEX_DECODER_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KORVEX_DECODER_PLUGIN_VERSION 1u

typedef struct KorvexPluginFormat {
    const char* name; /* "FLAC" */
    const char* exts; /* "*.flac;*.fla" */
} KorvexPluginFormat;

typedef struct KorvexStreamInfo {
    int32_t rate;
    int32_t channels;
    double length_seconds; /* < 0: unknown */
    int64_t file_size;     /* < 0: unknown */
} KorvexStreamInfo;

typedef struct KorvexDecoderPlugin {
    uint32_t version; /* KORVEX_DECODER_PLUGIN_VERSION */
    const char* name;
    uint32_t format_count;
    const KorvexPluginFormat* formats;
    /* Opens a file (UTF-8 path); NULL when the plug-in cannot decode it. */
    void* (*open)(const char* path, KorvexStreamInfo* info);
    /* Up to `frames` frames into `out`; 0 at the end, < 0 on an error. */
    int32_t (*read)(void* decoder, float* out, int32_t frames);
    /* Seeks to a time; 0 on success. */
    int32_t (*seek)(void* decoder, double seconds);
    /* The title tag, or NULL; valid until the next call on the decoder. */
    const char* (*title)(void* decoder);
    void (*close)(void* decoder);
} KorvexDecoderPlugin;

typedef const KorvexDecoderPlugin* (*KorvexDecoderPluginEntry)(uint32_t host_version);

#define KORVEX_DECODER_PLUGIN_ENTRY "korvex_decoder_plugin"

#ifdef __cplusplus
}
#endif

#endif
