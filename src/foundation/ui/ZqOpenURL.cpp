// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqOpenURL.h"

#include "foundation/ZqLogger.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Types that desktop handlers run rather than show; their subtypes (the script languages inherit from
// application/x-executable) are caught through inheritance.
constexpr std::array runnableTypes = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-desktop",
    "application/x-shellscript",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.appimage",
    "application/x-java-archive",
    "application/x-flatpak",
    "application/vnd.flatpak.ref",
};

bool isRunnableFile(const QFileInfo &file)
{
    if (file.isExecutable())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char *runnable : runnableTypes) {
        if (type.inherits(QLatin1String(runnable)))
            return true;
    }
    return false;
}

} // namespace

bool zqIsSafeToOpen(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    if (scheme != u"file" || !url.isLocalFile())
        return false;
    // A link to a file is judged by what it points at.
    const QFileInfo item(QFileInfo(url.toLocalFile()).canonicalFilePath());
    if (!item.exists())
        return false;
    if (item.isDir())
        return true;
    return item.isFile() && !isRunnableFile(item);
}

bool zqOpenURL(const QUrl &url)
{
    if (!zqIsSafeToOpen(url)) {
        // The scheme only: a file path or address may name the user's own data.
        zqLogWarning(u"#open Refused to open a link of scheme \"%1\""_s.arg(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool zqOpenURL(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return zqOpenURL(url);
}
