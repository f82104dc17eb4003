// The per-thread last error of the audio layer.
#pragma once
#include <string>

namespace korvex::audio::detail {

void setError(int code);
// Sets the error and returns `value`, for one-line failure returns.
template <typename T>
T fail(int code, T value) {
    setError(code);
    return value;
}

// While a META notification runs, the text that raised it (what channelGetTags gives for
// that channel on the notification thread), so a quick run of titles loses none.
void setNotifiedMeta(unsigned channel, const std::string* text);
const std::string* notifiedMeta(unsigned channel);

} // namespace korvex::audio::detail
