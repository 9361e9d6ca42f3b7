// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintMargins.h"
#include "print/QPPrintPage.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QPPrintDocumentSection;
class QPPrintDocumentPrivate;
class QImage;
class QPainter;

// A print document: sections laid out on pages, shown in a preview, written to PDF. The pages are plain
// data made by render(), which may run on a worker thread; painting and writing lay each page's cells out
// again as they go, so a report of many thousand rows never holds its texts twice. Not shared between
// threads while render() runs; afterwards its pages are read-only.
class QPPrintDocument
{
public:
    using Progress = std::function<void(int pagesDone)>;

    QPPrintDocument();
    ~QPPrintDocument();
    QPPrintDocument(const QPPrintDocument &) = delete;
    QPPrintDocument &operator=(const QPPrintDocument &) = delete;

    const QList<std::shared_ptr<QPPrintDocumentSection>> &sections() const;
    // Drops the pages laid out so far.
    void setSections(QList<std::shared_ptr<QPPrintDocumentSection>> sections);

    // "Liberation Sans" at 8 points unless set.
    QFont font() const;
    void setFont(const QFont &font);
    // Around the pages in the preview; 20 points on all sides.
    QPPrintMargins documentMargins = QPPrintMargins::margins(20);

    // Lays out every section; a section without rows gets no page. Stops at the next page once cancel
    // is set, leaving completed() false. progress runs on the calling thread after each page.
    void render(const std::atomic<bool> *cancel = nullptr, const Progress &progress = {});
    bool completed() const;
    bool hasPages() const;
    const QList<QPPrintPage> &pages() const;
    // The widest page of all sections.
    double pageWidth() const;

    void paintPage(QPainter &painter, int index) const;
    // The page drawn on white at scale device pixels per point; null for an index without page.
    QImage pageImage(int index, double scale) const;

    // Writes the pages, one PDF page each at the page's own size, to a temporary name beside the path
    // that then replaces the file. Throws ZRPrintError (writeFailed) and leaves no partial file.
    void writePdf(const QString &path, const std::atomic<bool> *cancel = nullptr) const;

private:
    std::unique_ptr<QPPrintDocumentPrivate> d;
};
