// ICY metadata texts from internet radio: the key/value reading and the stream title.
#include "engine/audio/icy_metadata.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pairs = korvex::audio::parseIcyMetadata(text);
    for (const auto& [key, value] : pairs)
        if (key.size() + value.size() > text.size())
            __builtin_trap();
    std::u16string wide(text.begin(), text.end());
    std::u16string title;
    if (korvex::audio::streamTitleOf(wide, title) && title.size() > wide.size())
        __builtin_trap();
    return 0;
}
