// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/web/WebPagePdfPrinter.h"

#include <QElapsedTimer>
#include <QTimer>

class QWebEnginePage;
class QWebEngineProfile;
class WebPageContentScheme;
class WebPageRequestFilter;

// The run of one printer: its profile and page (the page goes first, as the engine requires), the timer
// that drives the picture check, and where the run stands.
class WebPagePdfPrinterPrivate
{
public:
    WebPagePdfPrinterPrivate(WebPagePdfPrinter &printer, WebPagePdfPrinter::Options options);
    ~WebPagePdfPrinterPrivate();

    void start(const QUrl &url);
    void checkPictures();
    void print();
    void finish(std::optional<QByteArray> pdf, const QString &failure);
    void releasePage();

    WebPagePdfPrinter &q;
    WebPagePdfPrinter::Options options;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<WebPageRequestFilter> filter;
    std::unique_ptr<WebPageContentScheme> scheme;
    std::unique_ptr<QWebEnginePage> page;
    QTimer checkTimer;
    QElapsedTimer sinceStart;
    bool started = false;
    bool printing = false;
    bool isFinished = false;
    bool loadSucceeded = false;
    int blocked = 0;
    std::optional<QByteArray> pdf;
    QString failureReason;
};
