// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class WebPagePdfPrinter;

// Turns a web page (an HTML text, HTML bytes or a web address) into A4 PDF bytes for an import thread:
// the page is loaded and printed on the main thread by an off-screen, locked-down page, while the caller
// waits. Remote pictures are waited for up to timeoutSeconds; a page that cannot be loaded gives none.
// The settings are plain values, so a converter may be copied and used again.
class zqWebToPDF
{
public:
    // Starts the load in the printer, on the main thread.
    using LoadAction = std::function<void(WebPagePdfPrinter &printer)>;

    // The bytes as UTF-8 HTML. Relative references resolve to nothing, never to local files.
    static LoadAction htmlDataLoadAction(const QByteArray &data);
    static LoadAction htmlStringLoadAction(const QString &html);
    // Only http and https addresses give a page.
    static LoadAction urlRequestLoadAction(const QUrl &url);

    // Seconds that remote pictures are waited for, counted from the start of the load.
    double timeoutSeconds = 10.0;
    double imageCheckInterval = 0.5;
    // How long the page itself may take to load.
    std::chrono::milliseconds loadLimit{60'000};
    // Off for mail: a message may not tell its sender that it was opened, nor fetch anything.
    bool allowsRemoteLoads = true;

    // Blocks the calling thread, which must not be the main thread, until the page is printed or has
    // failed; none on failure (logged). When the main thread does not finish the run in time, the run is
    // abandoned without waiting for it.
    std::optional<QByteArray> performSync(const LoadAction &loadAction) const;

    // The setting "EmailNoBackground": print without background colours and pictures.
    static bool printsBackgrounds();
};
