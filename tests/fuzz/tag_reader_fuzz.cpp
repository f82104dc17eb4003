// Any bytes as an audio file under each name the tag reader knows, read through TagLib (and
// libopenmpt for modules) by our reader: no crash, a failed read leaves the previous file's
// values as they were, a year is at most four characters, the size is the file's, and the
// library's short read agrees with the full one on every field they share.
#include "library/tag_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

using namespace korvex;

constexpr const char* kExtensions[] = {"mp3", "ogg", "flac", "wav", "aiff", "m4a", "wma", "ape", "mpc", "wv",
                                       "opus", "spx", "oga", "tta", "mod", "xm", "it", "s3m", "bin"};

const QTemporaryDir& folder() {
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

bool sameShared(const AudioTags& a, const AudioTags& b) {
    return a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album && a.Genre == b.Genre &&
           a.Year == b.Year && a.Track == b.Track && a.Duration == b.Duration && a.BitRate == b.BitRate &&
           a.SampleRate == b.SampleRate && a.Channels == b.Channels && a.ChannelMode == b.ChannelMode &&
           a.FileSize == b.FileSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* extension = kExtensions[data[0] % std::size(kExtensions)];
    const QString path = folder().filePath(QStringLiteral("input.") + QString::fromLatin1(extension));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1)) !=
                static_cast<qint64>(size - 1))
            std::abort();
    }

    TagReader reader;
    reader.tag.Title = QStringLiteral("previous");
    reader.tag.FileSize = 7;
    const bool loaded = reader.LoadFile(path);
    if (loaded != reader.Loaded || reader.LastFile != path)
        std::abort();
    if (!loaded) {
        if (reader.FileFormat != FormatNone || reader.TagExists || reader.tag.Title != u"previous" ||
            reader.tag.FileSize != 7)
            std::abort();
        return 0;
    }
    if (reader.FileFormat == FormatNone || reader.tag.Year.size() > 4 || reader.tag.FileSize != size - 1)
        std::abort();

    AudioTags brief;
    if (readAudioTags(path, brief, TagDetail::Library) != reader.FileFormat || !sameShared(brief, reader.tag))
        std::abort();
    return 0;
}
