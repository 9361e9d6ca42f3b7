// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRJsonWriter.h"

#include "export/ZRExportError.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentJsonArrayWriter.h"
#include "model/DocumentJsonWriter.h"
#include "model/DocumentSchema.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

// Streams the documents into a QSaveFile, so the target path changes only at the commit after the
// last one. A failure or a cancel throws before that and leaves a file already at the path as it
// was.
void ZRJsonWriter::write(const QList<DocumentSchema> &documents,
                         const ZqDocumentJsonLinks &links,
                         const QString &path,
                         const std::function<void(qsizetype done)> &progress,
                         const std::atomic<bool> *cancel)
{
    QSaveFile file(path);
    // Returns the error instead of throwing it: the caller throws, after the temporary file has
    // been given up.
    const auto failed = [&file, &path] {
        zqLogUserWarn(u"Export: Error exporting JSON: "_s + file.errorString());
        file.cancelWriting();
        return ZRExportError(ZRExportError::Case::jsonWrite, path + u": "_s + file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    DocumentJsonArrayWriter array(file);
    // The categories and contacts the documents name, fetched once rather than once per document.
    const ZqDocumentJsonRecords records = ZqDocumentJsonRecords::of(documents);
    qsizetype done = 0;
    for (const DocumentSchema &document : documents) {
        // Read before each document only, so a cancel set while the last one is written no longer
        // stops the commit.
        if (cancel && cancel->load()) {
            file.cancelWriting();
            throw ZRExportError(ZRExportError::Case::cancelled, path);
        }
        if (!array.appendDocument(document, links, &records))
            throw failed();
        if (progress)
            progress(++done);
    }
    // The order matters: when finish fails, the short circuit skips commit and the target is not
    // replaced.
    if (!array.finish() || !file.commit())
        throw failed();
}
