#include "pages/video/mpv_library.h"

#include "pages/video/log.h"

#include <QString>

#include <dlfcn.h>

namespace korvex {

const MpvApi* loadMpv() {
    static const MpvApi* const api = []() -> const MpvApi* {
        // Never closed: mpv's threads and the render context outlive any point where that
        // would be safe, and the process keeps the video page until it ends.
        void* lib = ::dlopen(KORVEX_MPV_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            qCWarning(lcVideo) << "libmpv could not be opened:"
                               << QString::fromLocal8Bit(::dlerror());
            return nullptr;
        }
        static MpvApi table;
        bool complete = true;
#define KORVEX_MPV_LOAD(name)                                                                      \
    table.name = reinterpret_cast<decltype(table.name)>(::dlsym(lib, #name));                      \
    if (!table.name) {                                                                             \
        qCWarning(lcVideo) << "libmpv lacks" << #name;                                             \
        complete = false;                                                                          \
    }
        KORVEX_MPV_FUNCTIONS(KORVEX_MPV_LOAD)
#undef KORVEX_MPV_LOAD
        return complete ? &table : nullptr;
    }();
    return api;
}

} // namespace korvex
