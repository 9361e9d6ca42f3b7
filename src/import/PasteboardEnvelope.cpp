// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/PasteboardEnvelope.h"

#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqJSONString.h"
#include "import/PasteboardRecords.h"
#include "model/DocumentJsonWriter.h"
#include "model/DocumentSchema.h"

using namespace Qt::StringLiterals;

namespace
{

// Turns a list of documents into one JSON object for each generation of the clipboard format and
// serializes it as UTF-8 bytes. Each envelope function sets its own header members and passes a
// converter for single documents; records runs that converter over the list in order, so the items
// keep the order of the documents and an empty list gives an empty array.
ZqJsonValue::Array records(const QList<DocumentSchema> &documents,
                           const std::function<ZqJsonValue::Object(const DocumentSchema &)> &record)
{
    ZqJsonValue::Array items;
    items.reserve(documents.size());
    for (const DocumentSchema &document : documents)
        items.emplace_back(record(document));
    return items;
}

} // namespace

QByteArray zqPasteboardEnvelopeV3(const QList<DocumentSchema> &documents,
                                  const QString &libraryUid,
                                  const std::function<PasteboardLocalCopies(const DocumentSchema &)> &copies)
{
    const ZqJsonValue::Object envelope{
        {u"creator"_s, zqBundleName()},
        {u"creatorVersion"_s, zqBundleShortVersion()},
        {u"apiVersion"_s, u"1.0"_s},
        {u"type"_s, u"dorvane"_s},
        {u"id"_s, libraryUid},
        {u"items"_s,
         records(documents,
                 [&](const DocumentSchema &document) {
                     // Calling an empty std::function throws, so without a provider both copies
                     // stay unset and the record is built without them.
                     const PasteboardLocalCopies local = copies ? copies(document) : PasteboardLocalCopies();
                     return zqDocumentJSONObjectForPasteboard(document, local.pdf, local.original);
                 })},
    };
    return zqJSONStringUtf8(ZqJsonValue(envelope), false);
}

QByteArray zqPasteboardEnvelopeV2(const QList<DocumentSchema> &documents)
{
    // Here the name and the version share one "creator" text and the format's version is a number,
    // while version 3 splits the former and writes its "apiVersion" as text.
    const ZqJsonValue::Object envelope{
        {u"creator"_s, QString(zqBundleName() + u' ' + zqBundleShortVersion())},
        {u"version"_s, 2},
        {u"items"_s, records(documents, zqPasteboardRecordV2)},
    };
    return zqJSONStringUtf8(ZqJsonValue(envelope), false);
}

QByteArray zqPasteboardEnvelopeV1(const QList<DocumentSchema> &documents)
{
    return zqJSONStringUtf8(
        ZqJsonValue(ZqJsonValue::Object{{u"items"_s, records(documents, zqPasteboardRecordV1)}}),
        false);
}
