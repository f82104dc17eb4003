#include "ui/platform/open_with_system.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace korvex {

bool openWithSystem(const QString& pathOrAddress) {
    if (pathOrAddress.isEmpty())
        return false;
    // A path is never read as an address: "C:..." or "a:b" names stay files.
    const QUrl url = QFileInfo(pathOrAddress).isAbsolute() || QFileInfo::exists(pathOrAddress)
                         ? QUrl::fromLocalFile(QFileInfo(pathOrAddress).absoluteFilePath())
                         : QUrl(pathOrAddress, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace korvex
