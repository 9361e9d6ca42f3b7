// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QList>
#include <QString>

#include <optional>

class DocumentSchema;
class ZRFoundElement;

// The keys held while a found value is clicked: Option takes an amount as the tax, Shift or Command adds
// it to the current tax.
struct ZRFoundValueModifiers {
    bool taxMode = false;
    bool addMode = false;
};

// What clicking a found value writes into the document: an amount as the gross (or, in tax mode, as the
// tax), a date as the document date, an IBAN, a VAT id to the contact, an identifier as the title.
// A locked document takes only the IBAN and the VAT id, which do not change what was confirmed. Answers
// whether the click applies, so the caller knows to save. taxRates: the library's configured rates.
// Main-queue context.
bool zrApplyFoundValueClick(DocumentSchema &document,
                            const ZRFoundElement &element,
                            ZRFoundValueModifiers modifiers,
                            const QList<Decimal> &taxRates);

// The amount as the document's tax: one tax line when its rate for the gross is one of taxRates, else
// a plain tax amount without lines. With add, it is added to the current tax first. Nothing is saved.
void zrTakeFoundTax(DocumentSchema &document,
                    const Decimal &amount,
                    bool add,
                    const QList<Decimal> &taxRates);

// The context menu's actions over a found value; each does nothing for an element of another kind, and
// all but the IBAN and VAT id ones nothing on a locked document. Answer whether they wrote. rate: the tax
// rate the menu item carries, none for a plain tax amount.
bool zrSetFoundAmount(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundTax(DocumentSchema &document,
                   const ZRFoundElement &element,
                   const std::optional<Decimal> &rate);
bool zrSetFoundDate(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundPaymentDate(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundIBAN(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundIBANForContact(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundVatIdForContact(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundTitle(DocumentSchema &document, const ZRFoundElement &element);
bool zrSetFoundReference(DocumentSchema &document, const ZRFoundElement &element);

// The context menu's actions over the selected text (already collapsed to single blanks); an empty text
// does nothing. Contact, reference number and title are refused on a locked document; tags and notes are
// not, as they leave what was confirmed alone.
enum class ZRSelectionTarget { contact, reference, title, tag, note };
bool zrApplySelection(DocumentSchema &document, ZRSelectionTarget target, const QString &text);
