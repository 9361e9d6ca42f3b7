// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ImportContactMatch.h"

#include "foundation/StringWhitespace.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QStringList>
#include <QVariantMap>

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

} // namespace

std::optional<QString> zqContactByFoundNumbers(DocumentSchema &doc, const QVariantList &found)
{
    ManagedObjectContext *moc = doc.object()->context();
    if (!moc)
        return std::nullopt;
    if (std::optional<ContactSchema> byIban = uniqueContact(*moc, found, u"iban"_s, u"iban"_s)) {
        doc.setIban(byIban->iban());
        return byIban->uid().isEmpty() ? std::nullopt : std::optional<QString>(byIban->uid());
    }
    if (std::optional<ContactSchema> byVatId = uniqueContact(*moc, found, u"vatid"_s, u"vatId"_s))
        return byVatId->uid().isEmpty() ? std::nullopt : std::optional<QString>(byVatId->uid());
    return std::nullopt;
}
