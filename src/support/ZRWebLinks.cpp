// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRWebLinks.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqUserDefaults.h"

using namespace Qt::StringLiterals;

namespace ZRWebLinks
{

namespace
{

// Turns action names and address settings into the URLs the application opens. address() picks the
// setting for an action, and an address taken from a setting passes through siteAddress(), which
// trims and checks it and adds the path and query. An empty URL is the common answer for an unset
// or unusable address and for an unknown action, and the menu and the about window hide their
// items on it.
QUrl fromSetting(const ZqUserDefaults &defaults, const char *key, const QString &query)
{
    return siteAddress(defaults.stringValue(QString::fromLatin1(key)), {}, query);
}

} // namespace

// Each action listed here needs a branch in address(): without one it would get an empty URL, and
// its menu item would stay hidden.
QList<Page> helpMenuPages()
{
    return {
        {ZqAction::doShowHelp, u"support.menu.help"_s},
        {u"doShowNewsletter:"_s, u"support.menu.newsletter"_s},
        {u"doShowVideos:"_s, u"support.menu.videos"_s},
        {u"doShowTwitter:"_s, u"support.menu.socialProfile"_s},
        {u"doShowMastodon:"_s, u"support.menu.fediverseProfile"_s},
        {u"doShowFacebook:"_s, u"support.menu.socialPage"_s},
        {u"doShowTrellane:"_s, u"support.menu.trellane"_s},
        {u"doShowFolvex:"_s, u"support.menu.folvex"_s},
    };
}

QUrl address(const QString &action, const ZqUserDefaults &defaults)
{
    // The revision help is the help page itself; both lead to the site, or to the installed help.
    if (action == ZqAction::doShowHelp || action == u"doShowRevisionHelp:")
        return zqHelpLink(QString());
    if (action == u"doShowNewsletter:")
        return fromSetting(defaults, newsletterKey, u"ref=app"_s);
    if (action == u"doShowVideos:")
        return fromSetting(defaults, videosKey, {});
    if (action == u"doShowTwitter:")
        return fromSetting(defaults, socialProfileKey, {});
    if (action == u"doShowMastodon:")
        return fromSetting(defaults, fediverseProfileKey, {});
    if (action == u"doShowFacebook:")
        return fromSetting(defaults, socialPageKey, {});
    if (action == u"doShowTrellane:")
        return fromSetting(defaults, trellaneSiteKey, u"ref=dorvane-kestrum"_s);
    if (action == u"doShowFolvex:")
        return fromSetting(defaults, folvexSiteKey, u"ref=dorvane-kestrum"_s);
    return {};
}

QUrl privacyPolicy(const ZqUserDefaults &defaults)
{
    return siteAddress(defaults.stringValue(QString::fromLatin1(makerSiteKey)), u"/privacy"_s, u"ref=app"_s);
}

QUrl termsOfService(const ZqUserDefaults &defaults)
{
    return siteAddress(defaults.stringValue(QString::fromLatin1(makerSiteKey)), u"/license"_s, u"ref=app"_s);
}

QUrl siteAddress(const QString &base, const QString &path, const QString &query)
{
    // A base without a scheme, such as "example.org", parses as a path with no host and so gives
    // an empty URL.
    QUrl url(base.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    if (!path.isEmpty()) {
        QString joined = url.path();
        while (joined.endsWith(u'/'))
            joined.chop(1);
        url.setPath(joined + path);
    }
    // A query the base already has is kept: "lang=de" with "ref=app" becomes "lang=de&ref=app". An
    // empty query leaves the base's own unchanged.
    if (!query.isEmpty())
        url.setQuery(url.hasQuery() ? url.query() + u'&' + query : query);
    return url;
}

} // namespace ZRWebLinks
