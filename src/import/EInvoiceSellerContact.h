// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class DocumentSchema;

// The contact of the invoice's seller ("seller": {name, vatId}, and the payee's "iban"): the one live
// contact with that IBAN or VAT id, else the contact of that name, found (case and diacritics ignored)
// or made; the contact gets the invoice's VAT id and IBAN where it has none. None when the invoice names
// no seller. On the queue of the document's context.
std::optional<QString> zqSellerContact(DocumentSchema &doc, const QVariantMap &eInvoice);
