// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfTextLayer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SmartPDFPage;

// The PDF document the application opens files and data with: every page it reads is a SmartPDFPage,
// it carries a free userInfo for callers, and it turns its pages into found-content records. Used from one
// thread at a time, any thread.
class SmartPDFDocument : public PdfDocument
{
public:
    // An empty document without pages.
    SmartPDFDocument() = default;
    // Throw PdfError with the reason when the bytes or the file are no readable PDF.
    explicit SmartPDFDocument(const QByteArray &data);
    explicit SmartPDFDocument(const QString &filePath);

    // The document, or nullptr when it cannot be read as PDF (the reason is not kept).
    static std::unique_ptr<SmartPDFDocument> fromData(const QByteArray &data);
    // string() of the document the bytes hold; none for bytes that are no readable PDF.
    static std::optional<QString> textOfData(const QByteArray &data);
    static std::unique_ptr<SmartPDFDocument> fromFile(const QString &filePath);

    QVariantMap &userInfo() { return m_userInfo; }

    const QVariantMap &userInfo() const { return m_userInfo; }

    // The page at index when it is a SmartPDFPage; nullptr otherwise.
    std::shared_ptr<SmartPDFPage> smartPage(int index);
    // The pages that are SmartPDFPage objects, in order; pages of another class are skipped.
    QList<std::shared_ptr<SmartPDFPage>> smartPages();

    // Lines of every smart page, extracted afresh.
    SmartFoundDocument extractFoundDocument();
    // Each page's stored text layer where it has items, the lines extracted afresh otherwise.
    SmartFoundDocument cachedFoundDocument();
    // The whole text and the words of the first maxPages smart pages.
    SmartFoundDocument extractFoundWords(int maxPages);

    // The plain text of all pages, joined by "\n"; nullopt when no page has text. A page that cannot be
    // read adds nothing (and a warning). A page the page tree lists again adds its text only once: a
    // small file may list one page a hundred thousand times.
    std::optional<QString> string();

protected:
    std::shared_ptr<PdfPage> makePage() override;

private:
    SmartFoundDocument foundDocumentHead() const;
    // string(), handing each page index to visit in order with the text layer read for it; none for a
    // page listed before or one that cannot be read.
    std::optional<QString> distinctPagesText(
        const std::function<void(int index, const std::optional<PdfTextLayer> &layer)> &visit);

    QVariantMap m_userInfo;
};
