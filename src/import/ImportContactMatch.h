// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class DocumentSchema;

// The contact of a document by the numbers found for it, in "found" entries ({type, value}): the one
// live contact whose IBAN is among the found IBANs (the document then takes the contact's IBAN), else
// the one whose VAT id is among the found VAT ids. None for none or several. Found values are compared
// without white space and in capitals, the contacts' stored ones as they are. On the queue of the
// document's context.
std::optional<QString> zqContactByFoundNumbers(DocumentSchema &doc, const QVariantList &found);
