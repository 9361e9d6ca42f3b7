// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/WebContentFiles.h"

#include <QWebEngineUrlSchemeHandler>

// Serves the web app's folder under its content scheme, as a small static file server: the whole file in
// one piece, its type by extension. Addresses outside the folder and missing files are not found. Owned
// by the web view controller, main thread.
class WebContentSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    WebContentSchemeHandler(QString webContentFolder, QObject *parent);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    WebContentFiles m_files;
};
