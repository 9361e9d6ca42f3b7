// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebAppPage.h"

#include "foundation/ZqLogger.h"
#include "web/WebNavigationPolicy.h"

using namespace Qt::StringLiterals;

// Answers the engine's questions on behalf of the page: where it may navigate, which files it gets
// and where its console output goes. Navigation is left to WebNavigationPolicy, apart from one
// expected fallback page; links and file choices go to callbacks, and without a callback nothing
// is opened or chosen.
WebAppPage::WebAppPage(QWebEngineProfile *profile, bool allowsDevelopmentServer, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_allowsDevelopmentServer(allowsDevelopmentServer)
{
}

// A data address passes in the main frame only while a fallback is expected. The flag is tested
// last and cleared by that test, so other navigations do not use it up and a second data address
// goes to the policy.
bool WebAppPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    if (isMainFrame && url.scheme() == "data"_L1 && std::exchange(m_expectsFallback, false))
        return true;
    switch (WebNavigationPolicy::decide(url, isMainFrame, m_allowsDevelopmentServer)) {
    case WebNavigationPolicy::Decision::allow:
        return true;
    // The view stays where it is whether or not a callback takes the link.
    case WebNavigationPolicy::Decision::openOutside:
        if (m_openLink)
            m_openLink(url);
        return false;
    case WebNavigationPolicy::Decision::refuse:
        break;
    }
    // The address may name the user's files: the scheme says enough.
    zqLogWarning(u"#web Refused a navigation to scheme "_s + url.scheme());
    return false;
}

QStringList WebAppPage::chooseFiles(FileSelectionMode mode,
                                    const QStringList &oldFiles,
                                    const QStringList &acceptedMimeTypes)
{
    Q_UNUSED(oldFiles)
    if (!m_chooseFiles)
        return {};
    QStringList chosen = m_chooseFiles(mode == FileSelectOpenMultiple, acceptedMimeTypes);
    // A single-file request gets at most one file: if the callback returns three, only the first
    // is passed on.
    if (mode != FileSelectOpenMultiple && chosen.size() > 1)
        chosen = chosen.mid(0, 1);
    return chosen;
}

void WebAppPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString &message,
                                          int lineNumber,
                                          const QString &sourceID)
{
    // Only our own pages run here; their messages are for the developer, never with document data.
    const QString line = u"#web console %1:%2 %3"_s.arg(QUrl(sourceID).path()).arg(lineNumber).arg(message);
    // Only the error level is logged as a warning; the page's own warnings go to the debug log
    // with the rest.
    if (level == ErrorMessageLevel)
        zqLogWarning(line);
    else
        zqLogDebug(line);
}
