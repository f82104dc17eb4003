// Reading ICY metadata texts (StreamTitle='…';StreamUrl='…';) from internet radio.
#pragma once
#include <map>
#include <string>

namespace korvex::audio {

// key='value'; pairs; a quote inside a value is allowed when not followed by ';'.
std::map<std::string, std::string> parseIcyMetadata(const std::string& text);

// The stream title of a metadata text: false when it has no "StreamTitle="; otherwise the
// text between the quotes of StreamTitle='…'; (a title may contain ';').
bool streamTitleOf(const std::u16string& text, std::u16string& title);

} // namespace korvex::audio
