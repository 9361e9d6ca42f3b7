// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

// Where the help and support pages are. The addresses are what the user set in the settings, empty when
// none is set: the application names no web site of its own. The folder holds the help installed with
// the application ("index.html"), empty when there is none.
struct ZqHelpSources {
    QString helpSiteAddress;
    QString supportSiteAddress;
    QString installedHelpFolder;
};

// Installs what zqHelpLink() and zqSupportLink() read; called once at start-up by the application (the
// settings are read again on each call, so a changed address holds at once). Any thread.
void zqSetHelpSources(std::function<ZqHelpSources()> sources);
ZqHelpSources zqHelpSources();

// The help page's topic ("errchecksum"; an empty anchor is the page itself): the help site's address,
// "/help?ref=app#" and the anchor when an address is set, else the installed help page with the anchor as
// fragment; an empty URL when there is neither, and whoever shows the link then hides it.
QUrl zqHelpLink(const QString &anchor, const ZqHelpSources &sources);
QUrl zqHelpLink(const QString &anchor);

// The help link as the user info of a log line that the user log shows; no value when there is no link.
QVariant zqHelpLinkUserInfo(const QString &anchor);

// The support page for an error: the support address, "/support?error=" and the details percent-encoded
// for a query; an empty URL when no support address is set.
QUrl zqSupportLink(const QString &details, const ZqHelpSources &sources);
QUrl zqSupportLink(const QString &details);
