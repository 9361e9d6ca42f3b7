// SPDX-License-Identifier: AGPL-3.0-or-later
// The steps that find a document's text and values with the feature script and write them into it.
#include "content/ContentLetters.h"
#include "content/JavascriptFeaturesAPI.h"
#include "content/JavascriptFeaturesLibrary.h"
#include "content/ZRClassifier.h"
#include "content/ZqApplyFoundFeatures.h"
#include "content/ZqFeaturesUnderEInvoice.h"
#include "foundation/ZqLogger.h"
#include "import/ImportContactMatch.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "rates/ZRExchangeRate.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace
{

// The contact of the document by its found numbers, else as its keyword signature predicts it.
std::optional<QString> matchedContact(DocumentSchema &doc, const QVariant &found)
{
    if (found.typeId() == QMetaType::QVariantList) {
        if (std::optional<QString> byNumbers = zqContactByFoundNumbers(doc, found.toList()))
            return byNumbers;
    }
    return doc.zqPredictContactFromMetaData();
}

} // namespace

void ZRImportOperationRun::extractFeaturesAndText()
{
    zqLogInfo(u"#import Process "_s + (d.url ? d.url->fileName() : u"unknown"_s) + u" with uti="_s
              + d.importUTI.value_or(d.uti.value_or(u"unknown"_s)));
    checkCancellation();
    parseFeaturesIfNeeded();
    checkCancellation();
    if (d.uti && ZRImportTypes::conforms(*d.uti, ZRImportTypes::Kind::pdf))
        handlePDFOCRIfNeeded();
}

void ZRImportOperationRun::parseFeaturesIfNeeded()
{
    if (d.context.features || !d.data)
        return;
    std::optional<JavascriptFeaturesLibrary> settings;
    if (d.privateMOC && !d.privateMOC->store().isRemoved()) {
        d.privateMOC->performAndWait([&] {
            const QString currency = d.doc ? d.doc->defaultCurrencyCode() : u"USD"_s;
            settings = JavascriptFeaturesLibrary::from(currency, SettingsSchema::zqSingleton(*d.privateMOC));
        });
    }
    JavascriptFeaturesAPI *features = JavascriptFeaturesAPI::forCurrentThread();
    if (!features)
        return;
    // Recognised pages are read as they were recognised, not from the text layer drawn of them, so that
    // the import finds what the extraction tool prints for the same file.
    if (d.recognisedFound)
        d.context.features = features->parseFeaturesForImport(*d.recognisedFound, settings, d.recognisedText);
    else
        d.context.features = features->parseFeaturesForImport(*d.data, settings);
}

void ZRImportOperationRun::applyFoundValues()
{
    if (!d.context.features || d.context.features->isEmpty() || !d.doc)
        return;
    const QVariant text = d.context.features->value(u"text"_s);
    if (text.typeId() != QMetaType::QString || text.toString().trimmed().size() < minimumUsableTextLength)
        return;
    d.privateMOC->performAndWait([&] {
        d.doc->setContent(text.toString());
        d.doc->setMetaData(ZRClassifier::keywords(*d.doc));
        if (!d.context.needsValuesFromFeatures)
            return;
        // An e-invoice's values are the document's: the printed text only fills what its XML left out,
        // and the contact of its seller stands.
        zqApplyFoundFeatures(d.eInvoiceValues
                                 ? zqFeaturesUnderEInvoice(*d.context.features, *d.eInvoiceValues)
                                 : *d.context.features,
                             *d.doc,
                             false);
        if (d.contactFromSeller)
            return;
        if (std::optional<QString> contact = matchedContact(*d.doc, d.context.features->value(u"found"_s)))
            d.doc->zqSetContact(*contact, false, true);
        // A found foreign currency gets its rate now when the day's table is cached; the update after the
        // import fetches it otherwise.
        if (ZRExchangeRate *rates = ZRExchangeRate::shared())
            rates->updateExchangeRateFromCache(*d.doc);
    });
}
