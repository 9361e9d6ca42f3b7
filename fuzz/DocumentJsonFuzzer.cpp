// SPDX-License-Identifier: AGPL-3.0-or-later
// Random bytes into the document JSON reader and the clipboard records: the input is read as a JSON record
// and applied to a document of a store of the shipped model (as new and as duplicate, embedded files only),
// and it is put on a clipboard under the application's envelope format, the MoneyMoney format (as JSON or
// property list) and as a list of URLs. Any input must end in applied or ignored keys, never a crash, hang
// or sanitizer report, and no file outside the fuzzer's folder may be read.
#include "content/SmartPDFDocument.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqPasteboardTypes.h"
#include "import/MoneyMoneyRecords.h"
#include "import/PasteboardReading.h"
#include "import/PropertyListJson.h"
#include "import/ZRImportJsonRecords.h"
#include "model/BaseSchema.h"
#include "model/DocumentJsonReader.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

struct ReaderTarget {
    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;

    ReaderTarget()
    {
        store = std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("cache.sqlite")),
                                              ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
    }
};

ReaderTarget &target()
{
    static int argc = 1;
    static char name[] = "dk_document_json_fuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static ReaderTarget instance;
    return instance;
}

void readRecord(ManagedObjectContext &context, const ZqJsonValue::Object &record)
{
    zqRecordUidFromJSON(record);
    context.performAndWait([&] {
        for (const bool duplicate : {false, true}) {
            DocumentSchema document = DocumentSchema::zqCreateDocument(context);
            zqApplyDocumentJSON(document,
                                record,
                                duplicate,
                                DocumentJsonAssetSources::embeddedOnly(),
                                &SmartPDFDocument::textOfData);
        }
        context.reset();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ReaderTarget &fuzz = target();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    if (const std::optional<ZqJsonValue> json = ZqJsonParser::parse(input, ZqJsonParser::Syntax::json5)) {
        if (json->isObject())
            readRecord(*fuzz.main, json->object());
        for (const ZqJsonValue &element : json->array()) {
            if (element.isObject())
                readRecord(*fuzz.main, element.object());
        }
        zqDateFromJSONValue(*json);
    }
    if (const std::optional<ZqJsonValue> plist = zqJsonFromPropertyList(input)) {
        if (const ZqJsonValue *transactions = plist->find(QStringLiteral("transactions")))
            for (const ZqJsonValue::Object &record : zqMoneyMoneyRecords(transactions->array()))
                readRecord(*fuzz.main, record);
    }

    for (const QString &format :
         {zqPasteboardType3, zqMoneyMoneyPasteboardType, QStringLiteral("text/uri-list")}) {
        QMimeData clipboard;
        clipboard.setData(format, input);
        const PasteboardReading reading = zqReadPasteboard(clipboard, QStringLiteral("fuzz-library"), false);
        for (const ZqJsonValue::Object &record : reading.records)
            readRecord(*fuzz.main, record);
    }
    return 0;
}
