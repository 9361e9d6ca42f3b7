// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class ZqUserDefaults;

// The web pages the Help menu and the about window lead to. Every address is a user default, empty by
// default: the application names no site of its own, and a page without a valid address is not offered.
// Any thread (the defaults are thread-safe).
namespace ZRWebLinks
{

// The user-defaults keys of the addresses, each a base address ("https://example.org").
inline constexpr const char *makerSiteKey = "MakerSiteAddress";
inline constexpr const char *newsletterKey = "NewsletterAddress";
inline constexpr const char *videosKey = "VideosAddress";
inline constexpr const char *socialProfileKey = "SocialProfileAddress";
inline constexpr const char *fediverseProfileKey = "FediverseProfileAddress";
inline constexpr const char *socialPageKey = "SocialPageAddress";
inline constexpr const char *trellaneSiteKey = "TrellaneSiteAddress";
inline constexpr const char *folvexSiteKey = "FolvexSiteAddress";

// One Help-menu page: the action it answers and its item's text key.
struct Page {
    QString action;
    QString textKey;
};

// In menu order: help, newsletter, videos, the maker's profiles, the sister products.
QList<Page> helpMenuPages();

// The page an action opens; an empty URL when its address is not set or forms no web address.
QUrl address(const QString &action, const ZqUserDefaults &defaults);

// The maker's privacy and terms pages ("/privacy" and "/license", with "ref=app").
QUrl privacyPolicy(const ZqUserDefaults &defaults);
QUrl termsOfService(const ZqUserDefaults &defaults);

// A base address with the path appended and the query set; an empty URL unless the base is an http or
// https address with a host.
QUrl siteAddress(const QString &base, const QString &path, const QString &query);

} // namespace ZRWebLinks
