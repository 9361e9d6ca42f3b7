// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptPdfBridge.h"

#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/script/DataRegistry.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

// Fetches a parked PDF from the data registry as Base64 text, decodes it and answers its
// attachments as maps the script can read.
QVariantList JavascriptPdfBridge::embeddedFiles(const QString &identifier) const
{
    const DataRegistry &registry = DataRegistry::shared();
    const std::optional<std::int64_t> size = registry.dataSize(identifier);
    // A size of zero counts as a missing entry.
    if (!size || *size <= 0) {
        zqLogWarning(u"#js embeddedFiles: no data for the identifier"_s);
        return {};
    }
    // One chunk spans the whole entry, so no pieces need joining before the decoding.
    const std::optional<QString> encoded = registry.getChunk(identifier, 0, *size);
    if (!encoded)
        return {};
    const QByteArray data = QByteArray::fromBase64(encoded->toLatin1());
    QVariantList files;
    // An error while opening or listing drops the files gathered so far: the script gets all of
    // them or none.
    try {
        const PdfDocument document(data);
        for (const PdfEmbeddedFile &file : document.embeddedFiles())
            files.append(
                QVariantMap{{u"name"_s, file.name}, {u"data"_s, QString::fromLatin1(file.data.toBase64())}});
    } catch (const PdfError &error) {
        zqLogWarning(u"#js embeddedFiles: the data is no readable PDF: "_s + error.detail());
        return {};
    }
    return files;
}
