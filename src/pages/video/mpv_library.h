// libmpv's client and render functions, taken from the library when the first video needs
// them. Linking libmpv would load it and the hundred libraries it pulls in (filters, devices,
// speech synthesis) at every start, for a window that may never show a video.
#pragma once
#include <mpv/client.h>
#include <mpv/render.h>

namespace korvex {

#define KORVEX_MPV_FUNCTIONS(X)                                                                    \
    X(mpv_create)                                                                                  \
    X(mpv_initialize)                                                                              \
    X(mpv_terminate_destroy)                                                                       \
    X(mpv_set_option_string)                                                                       \
    X(mpv_request_log_messages)                                                                    \
    X(mpv_observe_property)                                                                        \
    X(mpv_set_wakeup_callback)                                                                     \
    X(mpv_wait_event)                                                                              \
    X(mpv_command_async)                                                                           \
    X(mpv_set_property_async)                                                                      \
    X(mpv_set_property_string)                                                                     \
    X(mpv_get_property)                                                                            \
    X(mpv_free_node_contents)                                                                      \
    X(mpv_error_string)                                                                            \
    X(mpv_render_context_create)                                                                   \
    X(mpv_render_context_free)                                                                     \
    X(mpv_render_context_render)                                                                   \
    X(mpv_render_context_set_update_callback)

struct MpvApi {
#define KORVEX_MPV_MEMBER(name) decltype(&::name) name = nullptr;
    KORVEX_MPV_FUNCTIONS(KORVEX_MPV_MEMBER)
#undef KORVEX_MPV_MEMBER
};

// Opens libmpv on the first call and keeps it for the process's life. Null when the library
// or one of its functions is missing (logged once); later calls give the same answer.
const MpvApi* loadMpv();

} // namespace korvex
