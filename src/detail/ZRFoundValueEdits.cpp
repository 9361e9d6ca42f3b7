// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRFoundValueEdits.h"

#include "detail/ZRFoundElement.h"
#include "foundation/NimNumberExtensions.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"

namespace
{

// Writes found values and selected text into a document, for a plain click and for the context
// menu. The element's class decides which field is written; this cast tests it and gives null for
// another kind. The click tries the kinds in turn, while each menu action over a found value
// accepts one kind and answers false for the rest. Contact fields go through writeContact. The
// boolean answers tell the caller whether the action applied.
template <typename Kind> const Kind *as(const ZRFoundElement &element)
{
    return dynamic_cast<const Kind *>(&element);
}

// False means nothing was written: there is no text or the document has no contact, and none is
// created here. A present but empty text is still written.
bool writeContact(DocumentSchema &document,
                  const std::optional<QString> &text,
                  void (ContactSchema::*setter)(const QString &))
{
    if (!text)
        return false;
    std::optional<ContactSchema> contact = document.zqContact();
    if (!contact)
        return false;
    ((*contact).*setter)(*text);
    return true;
}

} // namespace

// Missing values count as zero. With gross 119, current tax 7, amount 12 and add set, the tax is
// 19; if rateFromGrossWithTax then answers 19 and taxRates holds it, the tax is stored with that
// rate.
void zrTakeFoundTax(DocumentSchema &document, const Decimal &amount, bool add, const QList<Decimal> &taxRates)
{
    const Decimal tax = add ? amount + document.tax().value_or(Decimal()) : amount;
    const Decimal gross = document.gross().value_or(Decimal());
    const std::optional<Decimal> rate = rateFromGrossWithTax(gross, tax);
    if (rate && taxRates.contains(*rate)) {
        document.setTax(tax, rate->toDouble());
        return;
    }
    // The sum with the earlier tax was taken at the top, so clearing the old values here does not
    // lose it.
    document.removeAllTaxValues();
    document.setTax(tax);
}

// The branches test sibling classes, so at most one matches; a plain ZRFoundElement matches none
// and gives false.
bool zrApplyFoundValueClick(DocumentSchema &document,
                            const ZRFoundElement &element,
                            ZRFoundValueModifiers modifiers,
                            const QList<Decimal> &taxRates)
{
    // Checked before anything is written: a confirmed document of a revision-safe library keeps its
    // amounts, dates and title; the payment details may still be completed.
    const bool locked = document.zqIsLocked();
    if (const auto *number = as<ZRFoundNumber>(element)) {
        // A number without an amount is refused, so a click cannot clear the gross.
        if (locked || !number->decimalNumber())
            return false;
        // addMode counts only together with taxMode; alone, the amount still replaces the gross.
        if (modifiers.taxMode)
            zrTakeFoundTax(document, *number->decimalNumber(), modifiers.addMode, taxRates);
        else
            document.setGross(number->decimalNumber());
        return true;
    }
    if (const auto *date = as<ZRFoundDate>(element)) {
        if (locked || !date->date())
            return false;
        document.setDayDate(*date->date());
        return true;
    }
    if (as<ZRFoundIBAN>(element)) {
        if (!element.string())
            return false;
        document.setIban(*element.string());
        return true;
    }
    if (as<ZRFoundVatId>(element)) {
        // Without a contact nothing is written, yet the click counts and the context is saved.
        writeContact(document, element.string(), &ContactSchema::setVatId);
        return true;
    }
    if (as<ZRFoundIdentifier>(element)) {
        if (locked || !element.string())
            return false;
        document.setTitle(*element.string());
        return true;
    }
    return false;
}

bool zrSetFoundAmount(DocumentSchema &document, const ZRFoundElement &element)
{
    const auto *number = as<ZRFoundNumber>(element);
    if (!number || document.zqIsLocked())
        return false;
    // Unlike the click, the menu action passes a missing amount on to setGross.
    document.setGross(number->decimalNumber());
    return true;
}

bool zrSetFoundTax(DocumentSchema &document,
                   const ZRFoundElement &element,
                   const std::optional<Decimal> &rate)
{
    const auto *number = as<ZRFoundNumber>(element);
    if (!number || !number->decimalNumber() || document.zqIsLocked())
        return false;
    if (rate) {
        // The detail is set before zqTaxUpdateSum runs, so that the sum can take it in. The rate
        // is used as given, without a comparison against configured rates.
        document.zqSetTaxDetailWithPercent(rate->toDouble(), number->decimalNumber());
        document.zqTaxUpdateSum();
    } else {
        document.removeAllTaxValues();
        document.setTax(number->decimalNumber());
    }
    return true;
}

bool zrSetFoundDate(DocumentSchema &document, const ZRFoundElement &element)
{
    const auto *date = as<ZRFoundDate>(element);
    if (!date || document.zqIsLocked())
        return false;
    // A missing date is written as a null QDateTime, where the click refuses it.
    document.setDayDate(date->date().value_or(QDateTime()));
    return true;
}

bool zrSetFoundPaymentDate(DocumentSchema &document, const ZRFoundElement &element)
{
    const auto *date = as<ZRFoundDate>(element);
    if (!date)
        return false;
    document.setPaymentDate(date->date().value_or(QDateTime()));
    return true;
}

bool zrSetFoundIBAN(DocumentSchema &document, const ZRFoundElement &element)
{
    if (!as<ZRFoundIBAN>(element) || !element.string())
        return false;
    document.setIban(*element.string());
    return true;
}

bool zrSetFoundIBANForContact(DocumentSchema &document, const ZRFoundElement &element)
{
    // The kind is checked first, so an element of another kind never reaches the contact.
    return as<ZRFoundIBAN>(element) && writeContact(document, element.string(), &ContactSchema::setIban);
}

bool zrSetFoundVatIdForContact(DocumentSchema &document, const ZRFoundElement &element)
{
    // Answers false without a contact, whereas the click on a VAT id answers true.
    return as<ZRFoundVatId>(element) && writeContact(document, element.string(), &ContactSchema::setVatId);
}

bool zrSetFoundTitle(DocumentSchema &document, const ZRFoundElement &element)
{
    if (!as<ZRFoundIdentifier>(element) || document.zqIsLocked())
        return false;
    // A missing text is written as an empty title; the click refuses it.
    document.setTitle(element.string().value_or(QString()));
    return true;
}

bool zrSetFoundReference(DocumentSchema &document, const ZRFoundElement &element)
{
    if (!as<ZRFoundIdentifier>(element) || document.zqIsLocked())
        return false;
    document.setReference(element.string().value_or(QString()));
    return true;
}

bool zrApplySelection(DocumentSchema &document, ZRSelectionTarget target, const QString &text)
{
    if (text.isEmpty())
        return false;
    // Targets not named here are refused on a locked document, which is also what a newly added
    // target would get.
    const bool keepsConfirmedFields = target == ZRSelectionTarget::tag || target == ZRSelectionTarget::note;
    if (!keepsConfirmedFields && document.zqIsLocked())
        return false;
    // There is no default case, so a target added to the enum needs its own case here; otherwise
    // the call would answer true with nothing written.
    switch (target) {
    case ZRSelectionTarget::contact:
        document.zqAssignContactWithTitle(text);
        break;
    case ZRSelectionTarget::reference:
        document.setName(text);
        break;
    case ZRSelectionTarget::title:
        document.setTitle(text);
        break;
    case ZRSelectionTarget::tag:
        document.zqAddTagTitles({text});
        break;
    case ZRSelectionTarget::note:
        document.setNotes(document.notes() + text);
        break;
    }
    return true;
}
