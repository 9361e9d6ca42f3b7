// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class PdfDocumentCore;
class PdfPage;

// A file carried inside a PDF (the invoice XML of a hybrid e-invoice, for one).
struct PdfEmbeddedFile {
    QString name;
    QByteArray data;
};

// A PDF document on the MuPDF engine. It hands out one page object per page (the same object for the same
// page every time, created lazily through makePage()), keeps their indexes right as pages are inserted or
// removed, and reads and writes the document information. Used from one thread at a time, any thread.
// Opening never crashes or hangs on hostile input: every failure is a PdfError.
class PdfDocument
{
public:
    // A page tree that claims more pages is cut back to this many: each page costs a slot here.
    static constexpr int maxPageCount = 1 << 20;

    // An empty document without pages.
    PdfDocument();
    // Reads PDF bytes; throws PdfError (empty, notPdf, damaged, passwordRequired).
    explicit PdfDocument(const QByteArray &data);
    // Reads a PDF file; throws PdfError like the data form, or fileUnreadable.
    explicit PdfDocument(const QString &filePath);
    virtual ~PdfDocument();

    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    int pageCount() const;

    // The page object at index, made on first use; nullptr outside 0 ..< pageCount().
    std::shared_ptr<PdfPage> page(int index);

    // Each page's PdfPage::pageObjectKey() in page order, read in one walk of the page tree: no page is
    // looked up or loaded, and no page object made.
    std::vector<int> pageObjectKeys() const;

    // Puts page at index (0 ... pageCount()) and makes this document its owner. The page's content is
    // copied in; when it came from another document, that one keeps its content at the old place under a
    // fresh page object. A page already in this document is not inserted again (returns false).
    bool insertPage(const std::shared_ptr<PdfPage> &page, int index);

    // Between these, pages inserted from one other document share the copies of what they share there
    // (fonts, images), instead of each page bringing copies of its own. Nested calls pair up; the source
    // must not change in between. PdfSharedGraftScope brackets them.
    void beginSharedGraft();
    void endSharedGraft();

    // Takes the page at index out; a caller holding its object keeps a standalone page with its content.
    void removePage(int index);

    // The Author and Creator of the document information; nullopt when missing or not text.
    std::optional<QString> author() const;
    std::optional<QString> creator() const;
    // Set one entry of the document information, creating it when the document has none.
    void setProducer(const QString &producer);
    void setCreator(const QString &creator);

    // The embedded files of the document's name tree, in tree order; entries that are no embedded file,
    // cannot be read or are larger than maxBytes are left out. Never throws.
    QList<PdfEmbeddedFile> embeddedFiles(qsizetype maxBytes = 64 << 20) const;

    // Unpacks every stream that reading the document's text or drawing its pages unpacks (contents, forms,
    // fonts; not pictures, which have their own bound of pixels, nor attached files) and throws
    // PdfError::tooLarge when together they unpack to more than maxBytes or take longer than timeLimit: a
    // small file whose streams inflate to gigabytes would otherwise hold the reader for minutes. Stops
    // unpacking as soon as either bound is passed. A stream that cannot be unpacked counts as far as it
    // goes.
    void checkUnpackedContent(qint64 maxBytes, std::chrono::milliseconds timeLimit) const;

    bool isEncrypted() const;
    bool allowsCopying() const;

    // The whole document written out (compressed, unused objects dropped); throws PdfError::writeFailed.
    QByteArray dataRepresentation() const;

    // Internal to the engine: the shared MuPDF document.
    const std::shared_ptr<PdfDocumentCore> &core() const { return m_core; }

protected:
    // The object for a page the engine reads; subclasses return their own page class.
    virtual std::shared_ptr<PdfPage> makePage();

private:
    void renumberFrom(int index);
    void releasePageObject(int index);

    std::shared_ptr<PdfDocumentCore> m_core;
    std::vector<std::shared_ptr<PdfPage>> m_pages; // nullptr for pages whose object was not asked for yet
};

// Brackets PdfDocument::beginSharedGraft() and endSharedGraft() for the scope.
class PdfSharedGraftScope
{
public:
    explicit PdfSharedGraftScope(PdfDocument &document)
        : m_document(document)
    {
        m_document.beginSharedGraft();
    }

    ~PdfSharedGraftScope() { m_document.endSharedGraft(); }

    PdfSharedGraftScope(const PdfSharedGraftScope &) = delete;
    PdfSharedGraftScope &operator=(const PdfSharedGraftScope &) = delete;

private:
    PdfDocument &m_document;
};
