// SPDX-License-Identifier: AGPL-3.0-or-later
// The steps that find a document's text and values with the feature script and write them into it.
#include "content/ContentLetters.h"
#include "content/JavascriptFeaturesAPI.h"
#include "content/JavascriptFeaturesLibrary.h"
#include "content/ZRClassifier.h"
#include "content/ZqApplyFoundFeatures.h"
#include "foundation/StringWhitespace.h"
#include "foundation/ZqLogger.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace
{

// The values of the "found" entries of the type, without white space and in capitals: found IBANs and
// VAT ids are written in any way, the contacts' own in their compact form.
QStringList foundValues(const QVariantList &found, const QString &type)
{
    QStringList values;
    for (const QVariant &entry : found) {
        const QVariantMap record = entry.toMap();
        const QVariant entryType = record.value(u"type"_s);
        const QVariant value = record.value(u"value"_s);
        if (entryType.typeId() != QMetaType::QString || entryType.toString() != type
            || value.typeId() != QMetaType::QString)
            continue;
        values.append(zqRemovingWhitespace(value.toString()).toUpper());
    }
    return values;
}

// The one live contact whose attribute is among the found values of the type; none for none or several.
std::optional<ContactSchema> uniqueContact(ManagedObjectContext &moc,
                                           const QVariantList &found,
                                           const QString &type,
                                           const QString &attribute)
{
    const QStringList values = foundValues(found, type);
    if (values.isEmpty())
        return std::nullopt;
    const QList<ContactSchema> contacts =
        fetchContactsAndWait(moc, zqNotDeletedPredicate(attribute + u" IN %@"_s, {values}));
    if (contacts.size() != 1)
        return std::nullopt;
    return contacts.first();
}

// The contact of the document by a found IBAN (which the document then takes in the contact's form),
// else by a found VAT id, else as its keyword signature predicts it.
std::optional<QString> matchedContact(DocumentSchema &doc, const QVariant &found)
{
    ManagedObjectContext *moc = doc.object()->context();
    if (moc && found.typeId() == QMetaType::QVariantList) {
        const QVariantList entries = found.toList();
        if (std::optional<ContactSchema> byIban = uniqueContact(*moc, entries, u"iban"_s, u"iban"_s)) {
            doc.setIban(byIban->iban());
            if (!byIban->uid().isEmpty())
                return byIban->uid();
        } else if (std::optional<ContactSchema> byVatId =
                       uniqueContact(*moc, entries, u"vatid"_s, u"vatId"_s)) {
            if (!byVatId->uid().isEmpty())
                return byVatId->uid();
        }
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
    JavascriptFeaturesAPI features;
    // Recognised pages are read as they were recognised, not from the text layer drawn of them, so that
    // the import finds what the extraction tool prints for the same file.
    if (d.recognisedFound)
        d.context.features = features.parseFeaturesForImport(*d.recognisedFound, settings, d.recognisedText);
    else
        d.context.features = features.parseFeaturesForImport(*d.data, settings);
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
        zqApplyFoundFeatures(*d.context.features, *d.doc, false);
        if (std::optional<QString> contact = matchedContact(*d.doc, d.context.features->value(u"found"_s)))
            d.doc->zqSetContact(*contact, false, true);
    });
}
