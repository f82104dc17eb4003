/*
 * Writes a UTF-8 title into a finished recording's tag: an MP3 gets an ID3v2 title, and every
 * other encoder kind is opened as a WAV file and gets the RIFF INFO title.
 */
#include "radio/recorder/title_tag.h"

#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

namespace korvex {

bool writeTitleTag(const std::string& path, audio::EncoderKind kind, const std::string& title) {
    const TagLib::String text(title, TagLib::String::UTF8);
    if (kind == audio::EncoderKind::Mp3) {
        // The false argument skips reading audio properties, which a tag edit does not need.
        TagLib::MPEG::File file(path.c_str(), false);
        if (!file.isValid())
            return false;
        file.ID3v2Tag(true)->setTitle(text);
        // StripNone keeps any other tag types already in the file; only the ID3v2 tag is written.
        return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
    }
    TagLib::RIFF::WAV::File file(path.c_str(), false);
    if (!file.isValid())
        return false;
    file.InfoTag()->setTitle(text);
    return file.save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripNone);
}

} // namespace korvex
