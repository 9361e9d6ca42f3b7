// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRFoundValueEdits.h"

#include "detail/ZRFoundElement.h"
#include "library/LibraryFixture.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace
{

// Checks how values found in a document are written into its record, by a click, by a menu action
// or from selected text, and which of these a locked document still takes. The base fixture opens
// a library for each test and makes the records; the parameterised class above it runs a table of
// element kinds against an open and a locked document. A confirmed document is locked while the
// revision safety setting is on, so the tests switch that setting to move between the two states.
Decimal number(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

class ZRFoundValueEditsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        library = folder.openReady();
        ASSERT_TRUE(library);
        moc = library->moc().get();
    }

    void TearDown() override { library->close(); }

    // Fills the fields a plain click can write with values other than those the tests click, so
    // that a write can be told from a refusal. Without a contact, a VAT id has nowhere to go.
    DocumentSchema document(bool confirmed = false, bool withContact = true)
    {
        DocumentSchema record(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        record.setTitle(u"Receipt"_s);
        record.setGross(number("119.00"));
        record.setIban(u"DE00 OLD"_s);
        record.setDate(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
        if (withContact) {
            ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
            contact.setTitle(u"Bakery"_s);
            contact.setVatId(u"DE111"_s);
            // The relationship is set by the contact's uid, not by the object.
            record.setContact(contact.uid());
        }
        // Confirming comes last, so the record is still unconfirmed while its fields are filled.
        record.setConfirmed(confirmed);
        return record;
    }

    // Goes through the settings record of this test's store, so it also locks confirmed documents
    // that exist already.
    void revisionSafety(bool on) { SettingsSchema::zqSingleton(*moc).setSRevisionSafetyMode(on ? 1 : 0); }

    LibraryFixture folder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    // Borrowed from library, which has to stay open as long as this is used.
    ManagedObjectContext *moc = nullptr;
    const QList<Decimal> rates{number("7"), number("19")};
};

// What each kind of found value writes, and whether a locked document still takes it.
struct ClickCase {
    const char *name;
    // Held by pointer, so that copying a case does not cut the element down to its base class.
    std::shared_ptr<ZRFoundElement> element;
    bool appliesWhenLocked;
    // Reads the record back. It must be false for a fresh document(), since the locked round
    // expects false where the click is refused.
    std::function<bool(const DocumentSchema &)> written;
};

class ZRFoundValueClickTest : public ZRFoundValueEditsTest, public testing::WithParamInterface<ClickCase>
{
};

} // namespace

TEST_P(ZRFoundValueClickTest, WritesTheValueAndALockedDocumentOnlyTakesPaymentDetails)
{
    const ClickCase &c = GetParam();
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "open");
        revisionSafety(locked);
        // Each round gets its own record; a value written in the open round would otherwise pass
        // for a write in the locked one.
        DocumentSchema record = document(true);
        ASSERT_EQ(record.zqIsLocked(), locked);
        const bool applied = zrApplyFoundValueClick(record, *c.element, {}, rates);
        // Open, every kind is written. Locked, the case decides: the amount is refused, the IBAN
        // is taken.
        const bool expected = !locked || c.appliesWhenLocked;
        EXPECT_EQ(applied, expected);
        // The returned bool and the record have to agree, so a refusal that still wrote something
        // fails here.
        EXPECT_EQ(c.written(record), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds,
    ZRFoundValueClickTest,
    testing::Values(ClickCase{"AmountIsTheGross",
                              std::make_shared<ZRFoundNumber>(number("12.50")),
                              false,
                              [](const DocumentSchema &d) { return d.gross() == number("12.50"); }},
                    ClickCase{"DateIsTheDocumentDate",
                              std::make_shared<ZRFoundDate>(QDateTime(QDate(2026, 4, 2), QTime(9, 0))),
                              false,
                              [](const DocumentSchema &d) { return d.date().date() == QDate(2026, 4, 2); }},
                    ClickCase{"IdentifierIsTheTitle",
                              std::make_shared<ZRFoundIdentifier>(u"INV-7"_s),
                              false,
                              [](const DocumentSchema &d) { return d.title() == u"INV-7"_s; }},
                    ClickCase{"IbanIsTheIban",
                              std::make_shared<ZRFoundIBAN>(u"DE89 3704"_s),
                              true,
                              [](const DocumentSchema &d) { return d.iban() == u"DE89 3704"_s; }},
                    ClickCase{"VatIdGoesToTheContact",
                              std::make_shared<ZRFoundVatId>(u"DE999"_s),
                              true,
                              [](const DocumentSchema &d) {
                                  return d.zqContact() && d.zqContact()->vatId() == u"DE999"_s;
                              }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZRFoundValueEditsTest, TaxModeTakesTheAmountAsTaxAtAConfiguredRate)
{
    DocumentSchema record = document();
    // 19.00 out of a gross of 119.00 leaves 100.00 net, and 19.00 of that is 19 %, a configured
    // rate; hence the single tax detail at 19.
    EXPECT_TRUE(zrApplyFoundValueClick(record, ZRFoundNumber(number("19.00")), {true, false}, rates));
    EXPECT_EQ(record.gross(), number("119.00")); // the gross stays
    EXPECT_EQ(record.tax(), number("19.00"));
    ASSERT_EQ(record.zqTaxDetailsList().size(), 1);
    EXPECT_EQ(record.taxForRate(19), number("19.00"));
}

TEST_F(ZRFoundValueEditsTest, AddModeAddsTheAmountToTheCurrentTax)
{
    DocumentSchema record = document();
    record.setTax(number("7.00"));
    // The rate is judged by the sum, 7.00 + 12.00 = 19.00. The clicked 12.00 alone would leave
    // 107.00 net, about 11.2 %, which is no configured rate.
    EXPECT_TRUE(zrApplyFoundValueClick(record, ZRFoundNumber(number("12.00")), {true, true}, rates));
    EXPECT_EQ(record.tax(), number("19.00"));
    EXPECT_EQ(record.taxForRate(19), number("19.00"));
}

TEST_F(ZRFoundValueEditsTest, ATaxOfNoConfiguredRateLeavesAPlainTaxAmount)
{
    DocumentSchema record = document();
    // Starts with a detail at 7 %, so that there is something for the click to remove.
    record.setTax(number("7.79"), 7);
    ASSERT_FALSE(record.zqTaxDetailsList().isEmpty());
    // 11.00 leaves 108.00 net, about 10.2 %, neither 7 nor 19. The old detail has to go as well,
    // or it would contradict the new tax.
    EXPECT_TRUE(zrApplyFoundValueClick(record, ZRFoundNumber(number("11.00")), {true, false}, rates));
    EXPECT_EQ(record.tax(), number("11.00"));
    EXPECT_TRUE(record.zqTaxDetailsList().isEmpty());
}

TEST_F(ZRFoundValueEditsTest, AVatIdWithoutContactWritesNothingYetCounts)
{
    DocumentSchema record = document(false, false);
    // True here means that the click was handled, not that something was written; the direct
    // action below returns false for the same record.
    EXPECT_TRUE(zrApplyFoundValueClick(record, ZRFoundVatId(u"DE999"_s), {}, rates));
    EXPECT_FALSE(record.zqContact());
    EXPECT_FALSE(zrSetFoundVatIdForContact(record, ZRFoundVatId(u"DE999"_s)));
}

TEST_F(ZRFoundValueEditsTest, MenuActionsCheckTheKindAndTheLock)
{
    DocumentSchema record = document(true);
    const ZRFoundNumber amount(number("5.00"));
    const ZRFoundIdentifier identifier(u"R-1"_s);
    EXPECT_FALSE(zrSetFoundDate(record, amount)); // another kind does nothing
    // A rate given by the caller is taken as it is: 5.00 of 119.00 would be about 4.4 %, yet the
    // amount is stored under 7.
    EXPECT_TRUE(zrSetFoundTax(record, amount, number("7")));
    EXPECT_EQ(record.taxForRate(7), number("5.00"));
    // Without a rate only the plain tax amount stays, and the detail written by the call before is
    // dropped.
    EXPECT_TRUE(zrSetFoundTax(record, amount, std::nullopt));
    EXPECT_TRUE(record.zqTaxDetailsList().isEmpty());
    EXPECT_TRUE(zrSetFoundReference(record, identifier));
    EXPECT_EQ(record.reference(), u"R-1"_s);

    // The record was confirmed from the start, so the setting alone locks it now.
    revisionSafety(true);
    ASSERT_TRUE(record.zqIsLocked());
    EXPECT_FALSE(zrSetFoundAmount(record, amount));
    EXPECT_FALSE(zrSetFoundTitle(record, identifier));
    // Payment details stay writable under the lock: the IBAN of the document, the IBAN of its
    // contact and the payment date.
    EXPECT_TRUE(zrSetFoundIBAN(record, ZRFoundIBAN(u"DE12"_s)));
    EXPECT_TRUE(zrSetFoundIBANForContact(record, ZRFoundIBAN(u"DE34"_s)));
    EXPECT_EQ(record.zqContact()->iban(), u"DE34"_s);
    EXPECT_TRUE(zrSetFoundPaymentDate(record, ZRFoundDate(QDateTime(QDate(2026, 5, 1), QTime(0, 0)))));
}

TEST_F(ZRFoundValueEditsTest, SelectionActionsRespectTheLockButTagsAndNotesDoNot)
{
    DocumentSchema record = document(true);
    record.setNotes(u"paid cash."_s);
    // An empty selection is refused even though the document is open.
    EXPECT_FALSE(zrApplySelection(record, ZRSelectionTarget::title, QString()));
    EXPECT_TRUE(zrApplySelection(record, ZRSelectionTarget::reference, u"A-17"_s));
    // name() gives the reference just written, although the record has a title too.
    EXPECT_EQ(record.name(), u"A-17"_s);
    revisionSafety(true);
    EXPECT_FALSE(zrApplySelection(record, ZRSelectionTarget::title, u"New"_s));
    EXPECT_FALSE(zrApplySelection(record, ZRSelectionTarget::contact, u"Other"_s));
    EXPECT_EQ(record.title(), u"Receipt"_s);
    EXPECT_TRUE(zrApplySelection(record, ZRSelectionTarget::note, u"two words"_s));
    // The selection goes straight behind the existing notes, with nothing put in between.
    EXPECT_EQ(record.notes(), u"paid cash.two words"_s);
    // The test makes no tag beforehand; the selected text is enough to give the record one.
    EXPECT_TRUE(zrApplySelection(record, ZRSelectionTarget::tag, u"Food"_s));
    EXPECT_EQ(record.zqTagsAsCommaSeparatedString(), u"Food"_s);
}
