// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRDragMimeData.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqPasteboardTypes.h"
#include "import/PasteboardEnvelope.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

namespace
{

// The order of the envelopes in m_envelopes.
const QString envelopeTypes[3] = {zqPasteboardType3, zqPasteboardType2, zqPasteboardType};

// The result is also the slot in m_envelopes. -1 means a format that is not an envelope, which the
// callers pass on to QMimeData.
int envelopeIndex(const QString &mimeType)
{
    for (int i = 0; i < 3; ++i) {
        if (mimeType == envelopeTypes[i])
            return i;
    }
    return -1;
}

} // namespace

ZRDragMimeData::ZRDragMimeData(const std::shared_ptr<ZRLibraryRecords> &library,
                               const QList<DocumentSchema> &documents)
    : m_library(library)
{
    // Only the uids are kept; buildEnvelopes() looks the documents up again, so one deleted in the
    // meantime drops out of the envelopes.
    for (const DocumentSchema &document : documents)
        m_documentUids.append(document.uid());
    if (const std::shared_ptr<ZRLibraryWorkers> workers = library ? library->workers() : nullptr)
        m_files = ZRDragFiles::make(*workers, documents);
    // Without a PDF copy no URL list is set, and formats() then does not announce one. Originals
    // alone do not count here.
    if (m_files && !m_files->pdfUrls().isEmpty())
        setUrls(m_files->pdfUrls());
}

ZRDragMimeData::~ZRDragMimeData() = default;

QStringList ZRDragMimeData::formats() const
{
    // Announced whether or not they were built, so listing the formats or calling hasFormat() does
    // not trigger a build.
    QStringList formats{envelopeTypes[0], envelopeTypes[1], envelopeTypes[2]};
    formats.append(QMimeData::formats());
    return formats;
}

bool ZRDragMimeData::hasFormat(const QString &mimeType) const
{
    return envelopeIndex(mimeType) >= 0 || QMimeData::hasFormat(mimeType);
}

QVariant ZRDragMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    const int index = envelopeIndex(mimeType);
    if (index < 0)
        return QMimeData::retrieveData(mimeType, type);
    // One build fills all three slots, so a receiver that tries version 3 and then version 1
    // causes a single build and sees the same state of the documents in both.
    if (!m_envelopes[index])
        buildEnvelopes();
    return m_envelopes[index].value_or(QByteArray());
}

void ZRDragMimeData::buildEnvelopes() const
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    ManagedObjectContext *moc = library ? library->moc().get() : nullptr;
    if (!moc) {
        zqLogWarning(u"#drag the library of dragged documents is gone"_s);
        // Empty arrays count as built: later requests return empty data at once, without another
        // search for the library or another warning.
        for (std::optional<QByteArray> &envelope : m_envelopes)
            envelope = QByteArray();
        return;
    }
    ++m_builds;
    // The block uses locals by reference and retrieveData() reads the slots right afterwards, so
    // the call must not return before the block has run.
    moc->performAndWait([&] {
        QList<DocumentSchema> documents;
        for (const QString &uid : m_documentUids) {
            if (std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc, uid))
                documents.append(*document);
        }
        // Finds a document's copies by uid, not by position: documents missing from the lookup
        // above would shift the positions. A document without an entry gets empty URLs.
        const auto copies = [this](const DocumentSchema &document) {
            PasteboardLocalCopies local;
            if (!m_files)
                return local;
            for (const ZRDragFiles::Copies &entry : m_files->copies()) {
                if (entry.documentUid == document.uid())
                    return PasteboardLocalCopies{entry.pdf, entry.original};
            }
            return local;
        };
        m_envelopes[0] = zqPasteboardEnvelopeV3(documents, library->uid(), copies);
        m_envelopes[1] = zqPasteboardEnvelopeV2(documents);
        m_envelopes[2] = zqPasteboardEnvelopeV1(documents);
    });
}
