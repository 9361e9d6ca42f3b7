// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqHelpLink.h"

#include "foundation/ZqLocked.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace
{

ZqLocked<std::function<ZqHelpSources()>> &installedSources()
{
    static ZqLocked<std::function<ZqHelpSources()>> shared;
    return shared;
}

// An address the user typed, without the slashes that would double the path's; none when it does not form
// a web address.
std::optional<QString> siteBase(const QString &address)
{
    QString base = address.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return base;
}

} // namespace

void zqSetHelpSources(std::function<ZqHelpSources()> sources)
{
    installedSources().set(std::move(sources));
}

ZqHelpSources zqHelpSources()
{
    const std::function<ZqHelpSources()> sources = installedSources().get();
    return sources ? sources() : ZqHelpSources{};
}

QUrl zqHelpLink(const QString &anchor, const ZqHelpSources &sources)
{
    if (const std::optional<QString> base = siteBase(sources.helpSiteAddress)) {
        const QString fragment = anchor.isEmpty() ? QString() : u'#' + anchor;
        return QUrl(*base + QStringLiteral("/help?ref=app") + fragment, QUrl::StrictMode);
    }
    if (sources.installedHelpFolder.isEmpty())
        return {};
    const QFileInfo page(QDir(sources.installedHelpFolder).filePath(QStringLiteral("index.html")));
    if (!page.isFile())
        return {};
    QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QUrl zqHelpLink(const QString &anchor)
{
    return zqHelpLink(anchor, zqHelpSources());
}

QVariant zqHelpLinkUserInfo(const QString &anchor)
{
    const QUrl link = zqHelpLink(anchor);
    return link.isEmpty() ? QVariant() : QVariant(link);
}

QUrl zqSupportLink(const QString &details, const ZqHelpSources &sources)
{
    const std::optional<QString> base = siteBase(sources.supportSiteAddress);
    if (!base)
        return {};
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(details));
    return QUrl(*base + QStringLiteral("/support?error=") + encoded, QUrl::StrictMode);
}

QUrl zqSupportLink(const QString &details)
{
    return zqSupportLink(details, zqHelpSources());
}
