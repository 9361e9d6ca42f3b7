// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The page of a web-app view: keeps navigation on the web app's own pages (WebNavigationPolicy), hands web
// and mail links to the user's applications, and answers the page's file inputs through the file chooser
// it is given. Main thread.
class WebAppPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl &url)>;
    // The files the user chose (none when cancelled); multiple tells whether more than one may be chosen.
    using FileChooser = std::function<QStringList(bool multiple, const QStringList &acceptedMimeTypes)>;

    WebAppPage(QWebEngineProfile *profile, bool allowsDevelopmentServer, QObject *parent);

    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }

    // The next navigation to inline data is the view's own fallback page and may pass.
    void expectFallbackPage() { m_expectsFallback = true; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode,
                            const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                  const QString &message,
                                  int lineNumber,
                                  const QString &sourceID) override;

private:
    bool m_allowsDevelopmentServer;
    bool m_expectsFallback = false;
    LinkOpener m_openLink;
    FileChooser m_chooseFiles;
};
