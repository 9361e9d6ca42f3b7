// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/PasteboardReading.h"

#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ZqPasteboardTypes.h"
#include "import/MoneyMoneyRecords.h"
#include "import/PropertyListJson.h"
#include "import/ZRImport.h"
#include "import/ZRImportSession.h"
#include "library/ZqStorageAppFolders.h"

#include <QMimeData>

using namespace Qt::StringLiterals;

namespace
{

// Finds out what a paste or drop carries and starts the matching imports. zqReadPasteboard tries
// the formats one after the other and fills a PasteboardReading without touching the import
// module; zqImportPasteboard then switches on its source and hands the records, bytes or URLs to
// the module. The order of the checks and of the type table is the priority, so moving an entry
// changes what a clipboard with several formats yields. The table also pairs each MIME type with
// the type identifier that the import gets.
struct DataType {
    QString mimeType;
    QString typeIdentifier;
};

// PDF beats PNG beats JPEG beats TIFF beats a whole mail message.
const DataType dataTypes[] = {{u"application/pdf"_s, u"com.adobe.pdf"_s},
                              {u"image/png"_s, u"public.png"_s},
                              {u"image/jpeg"_s, u"public.jpeg"_s},
                              {u"image/tiff"_s, u"public.tiff"_s},
                              {u"message/rfc822"_s, u"public.email-message"_s}};

bool isWebLink(const QUrl &url)
{
    return (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty();
}

// Other applications' records arrive as JSON text or an XML property list.
std::optional<ZqJsonValue> structuredValue(const QByteArray &bytes)
{
    // The two syntaxes cannot be confused: XML begins with "<", which strict JSON refuses, so a
    // property list falls through to the second reader.
    if (std::optional<ZqJsonValue> json = ZqJsonParser::parse(bytes, ZqJsonParser::Syntax::strict))
        return json;
    return zqJsonFromPropertyList(bytes);
}

// The result tells whether the envelope decides the paste, not whether it brought records: false
// lets the caller try the other formats, true ends the reading even when no record was taken.
bool readEnvelope(const QMimeData &data, const QString &libraryUid, PasteboardReading &reading)
{
    if (!data.hasFormat(zqPasteboardType3))
        return false;
    const std::optional<ZqJsonValue> envelope = ZqJsonParser::parse(data.data(zqPasteboardType3));
    if (!envelope || !envelope->isObject())
        return false;
    zqLogInfo(u"#paste from Dorvane"_s);
    reading.source = PasteboardReading::Source::envelope;
    reading.took = true;
    const ZqJsonValue *id = envelope->find(u"id"_s);
    const ZqJsonValue *items = envelope->find(u"items"_s);
    // An envelope dragged back onto its own library stops here with no records, so no import
    // starts and the other formats of the same drag are not tried. A missing id, an id that is no
    // text and missing items end the same way.
    if (!id || !id->isString() || !items || !items->isArray() || id->toString() == libraryUid)
        return true;
    for (const ZqJsonValue &item : items->array()) {
        if (!item.isObject()) {
            // All items or none: when the third of three items is a number, the two records
            // already collected are dropped too.
            reading.records.clear();
            return true;
        }
        reading.records.push_back(item.object());
    }
    return true;
}

void readMoneyMoney(const QMimeData &data, PasteboardReading &reading)
{
    zqLogInfo(u"#paste from MoneyMoney"_s);
    // Set before the content is looked at, so unreadable records still count as taken and are not
    // read again as another format.
    reading.source = PasteboardReading::Source::moneyMoney;
    reading.took = true;
    const std::optional<ZqJsonValue> value = structuredValue(data.data(zqMoneyMoneyPasteboardType));
    const ZqJsonValue *transactions = value ? value->find(u"transactions"_s) : nullptr;
    // An empty transactions array passes this test, since all_of holds for an empty range; only a
    // wrong shape reaches the warning.
    if (!transactions || !transactions->isArray()
        || !std::all_of(transactions->array().begin(), transactions->array().end(), [](const auto &t) {
               return t.isObject();
           })) {
        zqLogWarning(u"#paste Unexpected MoneyMoney pasteboard format: "_s
                     + (value ? value->description().left(200) : u"unreadable"_s));
        return;
    }
    reading.records = zqMoneyMoneyRecords(transactions->array());
}

} // namespace

PasteboardReading zqReadPasteboard(const QMimeData &data,
                                   const QString &libraryUid,
                                   bool intoExistingDocument)
{
    PasteboardReading reading;
    zqLogInfo(u"#paste Pasteboard: types="_s + data.formats().join(u", "_s));
    // Must come before selectRecent is set, because an envelope returns with that flag still
    // false.
    if (readEnvelope(data, libraryUid, reading))
        return reading;
    reading.selectRecent = !intoExistingDocument;
    if (data.hasFormat(zqGrandTotalPasteboardType)) {
        // The GrandTotal application does not exist on this platform; its records are not read.
        zqLogWarning(u"#paste GrandTotal records are not imported here"_s);
        reading.source = PasteboardReading::Source::grandTotal;
        reading.took = true;
        return reading;
    }
    if (data.hasFormat(zqMoneyMoneyPasteboardType)) {
        readMoneyMoney(data, reading);
        return reading;
    }
    for (const DataType &type : dataTypes) {
        if (!data.hasFormat(type.mimeType))
            continue;
        const QByteArray bytes = data.data(type.mimeType);
        // A format can be announced without bytes; it is passed over, so an empty PDF beside a
        // filled PNG gives the PNG.
        if (bytes.isEmpty())
            continue;
        zqLogInfo(u"#paste from "_s + type.mimeType);
        reading.source = PasteboardReading::Source::data;
        reading.took = true;
        reading.data = bytes;
        reading.typeIdentifier = type.typeIdentifier;
        return reading;
    }
    const QList<QUrl> urls = data.hasUrls() ? data.urls() : QList<QUrl>();
    // Two passes over the same list: web links are looked at only when no local file was found.
    // One file and two links therefore give just the file.
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            reading.urls.append(url);
    }
    if (reading.urls.isEmpty()) {
        for (const QUrl &url : urls) {
            if (isWebLink(url))
                reading.urls.append(url);
        }
    }
    if (!reading.urls.isEmpty()) {
        reading.source = PasteboardReading::Source::urls;
        reading.took = true;
        return reading;
    }
    zqLogWarning(u"#paste Unsupported pasteboard type(s): "_s + data.formats().join(u", "_s));
    return reading;
}

bool zqImportPasteboard(const QMimeData &data,
                        ZRImport &module,
                        const QString &libraryUid,
                        const std::optional<QString> &existingObjectUID)
{
    const PasteboardReading reading = zqReadPasteboard(data, libraryUid, existingObjectUID.has_value());
    // The one session is shared by all import calls of this paste, however many records or URLs it
    // brings.
    auto session = std::make_shared<ZRImportSession>();
    session->via = u"paste"_s;
    session->isManualMode = true;
    switch (reading.source) {
    case PasteboardReading::Source::envelope: {
        // An envelope's files are the copies that this application made for its drag; nothing else is read.
        const auto sources = DocumentJsonAssetSources::temporaryCopies({zqAppTmpFolder().toLocalFile()});
        for (const ZqJsonValue::Object &record : reading.records)
            module.addImportWithJson(ZqJsonValue(record), session, std::nullopt, sources);
        break;
    }
    case PasteboardReading::Source::moneyMoney:
        // These records come from another application, so they get the embedded-only sources
        // instead of the temporary folder that envelope items may draw on.
        for (const ZqJsonValue::Object &record : reading.records)
            module.addImportWithJson(ZqJsonValue(record),
                                     session,
                                     u"moneymoney"_s,
                                     DocumentJsonAssetSources::embeddedOnly());
        break;
    case PasteboardReading::Source::data:
        module.addImportWithData(reading.data, reading.typeIdentifier, session);
        break;
    case PasteboardReading::Source::urls:
        // The list has a first element here, because the reading sets this source only when it
        // found at least one URL.
        if (existingObjectUID)
            module.addImport(reading.urls.first(), session, existingObjectUID);
        else
            module.addImport(reading.urls, session);
        break;
    case PasteboardReading::Source::grandTotal:
    case PasteboardReading::Source::nothing:
        break;
    }
    if (reading.selectRecent) {
        // The block captures nothing, so it does not depend on the reading or the session, which
        // end with this function.
        ZqOperationQueue::mainQueue().addOperation([] {
            ZqNotificationCenter::defaultCenter().post(
                {zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"filter/recent"_s}}});
        });
    }
    // Tells only that the content was recognized; the outcome of the import calls does not enter
    // into it.
    return reading.took;
}
