// The per-thread last error of the audio layer.
#pragma once

namespace korvex::audio::detail {

void setError(int code);
// Sets the error and returns `value`, for one-line failure returns.
template <typename T>
T fail(int code, T value) {
    setError(code);
    return value;
}

} // namespace korvex::audio::detail
