// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/EInvoiceSellerContact.h"

#include "import/ImportContactMatch.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObject.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace
{

// Finds or makes the contact of an invoice's seller, numbers first and name second. Empty and
// non-string fields are reduced to empty text, the remaining numbers are packed into the entries
// zqContactByFoundNumbers() expects, and a hit there returns at once with the contact unchanged.
// Only the lookup by name goes on to fill in missing numbers.
QString textOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

QVariantMap foundEntry(const QString &type, const QString &value)
{
    return {{u"type"_s, type}, {u"value"_s, value}};
}

} // namespace

std::optional<QString> zqSellerContact(DocumentSchema &doc, const QVariantMap &eInvoice)
{
    const QVariant sellerValue = eInvoice.value(u"seller"_s);
    // A missing seller ends here too, even when the invoice carries an IBAN.
    if (sellerValue.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap seller = sellerValue.toMap();
    const QString name = textOf(seller, u"name"_s);
    const QString vatId = textOf(seller, u"vatId"_s);
    const QString iban = textOf(eInvoice, u"iban"_s);
    QVariantList numbers;
    if (!iban.isEmpty())
        numbers.append(foundEntry(u"iban"_s, iban));
    if (!vatId.isEmpty())
        numbers.append(foundEntry(u"vatid"_s, vatId));
    if (std::optional<QString> byNumbers = zqContactByFoundNumbers(doc, numbers))
        return byNumbers;
    ManagedObject *record =
        doc.zqAssignByTitleWithEntityName(QString::fromLatin1(ContactSchema::entityName), name);
    // The record must be checked before it is wrapped and written to as a contact.
    if (record == nullptr || record->entity().name() != QLatin1String(ContactSchema::entityName))
        return std::nullopt;
    ContactSchema contact(record);
    if (contact.uid().isEmpty())
        return std::nullopt;
    // Stored values win: a contact that already has a VAT id keeps it even if the invoice states
    // another.
    if (contact.vatId().isEmpty() && !vatId.isEmpty())
        contact.setVatId(vatId);
    if (contact.iban().isEmpty() && !iban.isEmpty())
        contact.setIban(iban);
    return contact.uid();
}
