// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ModelTestSupport.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// Checks when a document refuses changes: the answer comes from the document's confirmed flag
// together with the mode in the library's settings record. Each test builds its starting state
// through storedDocument, which sets the mode, fills a document and saves it, then asks zqIsLocked
// or tries the setters. The context main is shared by everything in one test, so a settings record
// made once stays for the documents that follow.
class DocumentSchemaLockTest : public ModelFixture
{
protected:
    // A stored document with a title, confirmed or not, in a library whose settings record holds the mode
    // (no record at all for none).
    DocumentSchema storedDocument(std::optional<qint16> mode, bool confirmed)
    {
        // With nullopt the singleton is not touched at all, which leaves the library without a
        // settings record; the test that counts those records starts from 0 because of this.
        if (mode)
            SettingsSchema::zqSingleton(*main).setSRevisionSafetyMode(*mode);
        DocumentSchema document = insert<DocumentSchema>();
        document.setTitle(u"Before"_s);
        document.setGross(Decimal::fromString(u"10"_s));
        document.setConfirmed(confirmed);
        // The save is what makes the document a stored one. A confirmed document that was only
        // inserted still takes writes, as the last test shows, so the refusal tests depend on this
        // step.
        EXPECT_TRUE(main->save());
        return document;
    }

    std::int64_t settingsRecords() { return main->count(SettingsSchema::fetchRequest()); }
};

} // namespace

TEST_F(DocumentSchemaLockTest, LockedExactlyWhenConfirmedAndTheModeIsNotZero)
{
    struct LockCase {
        const char *name;
        std::optional<qint16> mode;
        bool confirmed;
        bool locked;
    };

    const LockCase cases[] = {
        {"NoSettingsRecordConfirmed", std::nullopt, true, false},
        {"ModeZeroConfirmed", 0, true, false},
        {"ModeZeroUnconfirmed", 0, false, false},
        {"ModeOneConfirmed", 1, true, true},
        {"ModeOneUnconfirmed", 1, false, false},
        {"ModeTwoConfirmed", 2, true, true},
        {"ModeTwoUnconfirmed", 2, false, false},
    };
    // All cases run in one library, so the case without a settings record has to stay first: the
    // next one creates the record, and it remains for the rest.
    for (const LockCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentSchema document = storedDocument(c.mode, c.confirmed);
        EXPECT_EQ(document.zqIsLocked(), c.locked);
        EXPECT_EQ(document.zqIsNotLocked(), !c.locked);
    }
}

TEST_F(DocumentSchemaLockTest, ReadingTheLockNeverMakesASettingsRecord)
{
    const DocumentSchema document = storedDocument(std::nullopt, true);
    ASSERT_EQ(settingsRecords(), 0);
    EXPECT_FALSE(document.zqIsLocked());
    EXPECT_EQ(settingsRecords(), 0);
    // A lookup that inserted a record and removed it again could still pass the count, so the
    // context must also have nothing waiting to be saved.
    EXPECT_FALSE(main->hasChanges());
}

TEST_F(DocumentSchemaLockTest, DeletedDocumentIsNotLocked)
{
    DocumentSchema document = storedDocument(1, true);
    ASSERT_TRUE(document.zqIsLocked());
    // The deletion is not saved before the next check, so the lock has to be gone as soon as the
    // object is marked as deleted in its context.
    main->deleteObject(document.object());
    EXPECT_FALSE(document.zqIsLocked());
}

TEST_F(DocumentSchemaLockTest, LockedDocumentRefusesProtectedSettersAndKeepsTheOpenOnes)
{
    DocumentSchema document = storedDocument(1, true);
    document.setTitle(u"After"_s);
    document.setGross(Decimal::fromString(u"99"_s));
    document.setNotes(u"note"_s);
    // This setter is judged through doctype: on a locked document the doctype must still be null
    // afterwards.
    document.setZqIsDocument(true);
    document.setIban(u"DE02120300000000202051"_s);
    document.setStar(true);
    EXPECT_EQ(document.title(), u"Before"_s);
    EXPECT_EQ(document.gross(), Decimal::fromString(u"10"_s));
    EXPECT_TRUE(document.doctype().isNull());
    // Notes and tags stay open: they are not bookkeeping data.
    EXPECT_EQ(document.notes(), u"note"_s);
    EXPECT_EQ(document.iban(), u"DE02120300000000202051"_s);
    EXPECT_TRUE(document.star());

    // Unlocking opens it again.
    document.setConfirmed(false);
    document.setTitle(u"After"_s);
    EXPECT_EQ(document.title(), u"After"_s);
}

TEST_F(DocumentSchemaLockTest, ModeOffOrNewDocumentTakesEveryWrite)
{
    // The document is confirmed and saved, so mode 0 alone is what lets the title through.
    DocumentSchema stored = storedDocument(0, true);
    stored.setTitle(u"After"_s);
    EXPECT_EQ(stored.title(), u"After"_s);

    // A record read with its confirmation is filled after the flag is set.
    SettingsSchema::zqSingleton(*main).setSRevisionSafetyMode(1);
    // This document is never saved. With mode 1 and the flag already set, being new is the only
    // reason its title can still be written.
    DocumentSchema fresh = insert<DocumentSchema>();
    fresh.setConfirmed(true);
    fresh.setTitle(u"Read"_s);
    EXPECT_EQ(fresh.title(), u"Read"_s);
}
