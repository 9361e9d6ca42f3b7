// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class WebPagePdfPrinterPrivate;

// Prints one untrusted page to an A4 PDF with an off-screen web engine page of its own: an off-the-record
// profile, JavaScript off in the page's world, no plug-ins, no access to local files, no bridge to the
// application, and remote loads only when the options allow them. Remote pictures are waited for until
// pictureWait has passed since the load began; a page that has not loaded within loadLimit fails. Lives on
// the main thread and emits finished exactly once per print call.
class WebPagePdfPrinter : public QObject
{
    Q_OBJECT
public:
    struct Options {
        bool allowsRemoteLoads = true;
        bool printsBackgrounds = true;
        std::chrono::milliseconds pictureWait{10'000};
        std::chrono::milliseconds pictureCheckInterval{500};
        std::chrono::milliseconds loadLimit{60'000};
    };

    explicit WebPagePdfPrinter(Options options, QObject *parent = nullptr);
    ~WebPagePdfPrinter() override;
    Q_DISABLE_COPY_MOVE(WebPagePdfPrinter)

    // One of these per printer. The HTML is served from memory; references to local files stay empty.
    void printHtml(const QByteArray &utf8Html);
    // Only http and https addresses; any other fails at once.
    void printUrl(const QUrl &url);

    // After finished: the PDF, or none with failureReason() saying why (for logs).
    const std::optional<QByteArray> &pdf() const;
    const QString &failureReason() const;
    // Loads the filter refused (files, foreign schemes, remote loads when not allowed).
    int blockedLoads() const;

    // The page's sheet: A4 with margins of 1 cm at the top, right and bottom and 2 cm at the left, in points.
    static constexpr double pageMarginTop = 28.35;
    static constexpr double pageMarginLeft = 56.7;
    static constexpr double pageMarginBottom = 28.35;
    static constexpr double pageMarginRight = 28.35;

Q_SIGNALS:
    void finished();

private:
    friend class WebPagePdfPrinterPrivate;
    std::unique_ptr<WebPagePdfPrinterPrivate> d;
};
