/*
 * Finds a Lyrics3 v2 block by working back from the end of the file, skipping a 128-byte ID3v1 tag
 * when one is there. It then walks the block's fields in order until it reaches ETT. Any malformed
 * size, or one that reaches outside the file or block, gives an empty text.
 */
#include "library/lyrics3.h"

#include "core/text_codec.h"

#include <QFile>

namespace korvex {

QString readLyrics3Title(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    qint64 end = f.size();
    if (end >= 128 && f.seek(end - 128) && f.read(3) == QByteArrayLiteral("TAG"))
        end -= 128;
    // The block ends with its six-digit size and the mark "LYRICS200".
    if (end < 15 + 11 || !f.seek(end - 15))
        return {};
    const QByteArray trailer = f.read(15);
    if (trailer.size() != 15 || !trailer.endsWith("LYRICS200"))
        return {};
    bool ok = false;
    const qint64 size = trailer.left(6).toLongLong(&ok);
    if (!ok || size < 11 || size > end - 15 || !f.seek(end - 15 - size))
        return {};
    const QByteArray block = f.read(size);
    if (!block.startsWith("LYRICSBEGIN"))
        return {};
    // Fields: a three-letter id, a five-digit length and the text.
    qsizetype at = 11;
    while (at + 8 <= block.size()) {
        const QByteArray id = block.mid(at, 3);
        const qsizetype len = block.mid(at + 3, 5).toLongLong(&ok);
        // Each field needs eight header bytes. A bad length, or one that runs past the block, ends
        // the search with nothing.
        if (!ok || len < 0 || at + 8 + len > block.size())
            return {};
        if (id == "ETT")
            return decodeLegacy(block.mid(at + 8, len)).trimmed();
        at += 8 + len;
    }
    return {};
}

} // namespace korvex
