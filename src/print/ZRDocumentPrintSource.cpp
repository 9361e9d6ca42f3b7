// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRDocumentPrintSource.h"

#include "export/ZRExport.h"
#include "export/ZRPdfExport.h"
#include "foundation/ZqLocalizedString.h"
#include "model/DocumentSchema.h"
#include "print/ZRPrintTempFolder.h"

using namespace Qt::StringLiterals;

// Turns a list of documents into one printable PDF by one of three routes: the bytes of a single
// document, a formatted export, or a plain join. The first route fills `data` and leaves `path`
// empty; the other two do the reverse, so a user of the result has to look at both.
std::optional<ZRDocumentPrintSource> ZRDocumentPrintSource::prepare(const QList<DocumentSchema> &documents,
                                                                    bool formatted,
                                                                    bool duplex,
                                                                    const ZRExport *exporter,
                                                                    const ZRPrintTempFolder &folder)
{
    if (documents.isEmpty())
        return std::nullopt;
    ZRDocumentPrintSource source;
    // Duplex plays no part here, as a single document needs no blank page before a following one.
    if (!formatted && documents.size() == 1) {
        const std::optional<QByteArray> data = documents.first().zqAssetData();
        if (!data || data->isEmpty())
            return std::nullopt;
        source.data = *data;
        source.jobTitle = documents.first().promisedFileNameTorso();
        return source;
    }
    source.jobTitle = zqLocalized(u"print.jobTitle"_s);
    source.path = folder.newPdfPath();
    if (formatted) {
        // Without an exporter, or when it reports failure, there is no source at all; the plain
        // join is not tried instead.
        if (!exporter || !exporter->pdfForPositions(documents, duplex, true, true, source.path))
            return std::nullopt;
        source.fitToPaper = false;
        return source;
    }
    QList<QByteArray> items;
    for (const DocumentSchema &document : documents) {
        if (std::optional<QByteArray> data = document.zqAssetData(); data && !data->isEmpty())
            items.append(*data);
    }
    // Checked before writing, so documents that all lack data leave no joined file behind.
    if (items.isEmpty())
        return std::nullopt;
    ZRPdfExport::writeJoinedPDF(source.path, items, duplex);
    return source;
}
