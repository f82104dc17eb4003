#include "playlists/playlist_names.h"

#include <QStringList>

namespace korvex {

namespace {

// Room for ".zpl" within the 255 bytes a file name may take.
constexpr qsizetype kMaxNameBytes = 200;

bool isReservedChar(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c);
}

bool isDeviceName(const QString& name) {
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                        QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (devices.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem[3] >= u'1' && stem[3] <= u'9';
}

} // namespace

PlaylistNameCheck checkPlaylistName(const QString& name) {
    if (name.trimmed().isEmpty())
        return PlaylistNameCheck::Empty;
    for (QChar c : name)
        if (isReservedChar(c))
            return PlaylistNameCheck::Unsafe;
    // Windows drops trailing dots and blanks, which would make two names one file; "." and
    // ".." are folders.
    if (name.endsWith(u'.') || name.endsWith(u' ') || isDeviceName(name))
        return PlaylistNameCheck::Unsafe;
    if (name.toUtf8().size() > kMaxNameBytes)
        return PlaylistNameCheck::TooLong;
    return PlaylistNameCheck::Ok;
}

QString sanitizePlaylistName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        safe.append(isReservedChar(c) ? QChar(u'_') : c);
    safe = safe.trimmed();
    while (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.chop(1);
    if (safe.isEmpty())
        return {};
    if (isDeviceName(safe))
        safe.prepend(u'_');
    while (safe.toUtf8().size() > kMaxNameBytes)
        safe.chop(1);
    // Chopping may leave a lone high surrogate or a trailing dot.
    while (!safe.isEmpty() && (safe.back().isHighSurrogate() || safe.endsWith(u'.') || safe.endsWith(u' ')))
        safe.chop(1);
    return safe;
}

} // namespace korvex
