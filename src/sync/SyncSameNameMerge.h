// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <set>

class ManagedObject;
class ManagedObjectContext;

// Categories, contacts and tags that two machines made under one name before either had seen the
// other's become two records, the documents split between them. After a read pass every machine joins
// them the same way: the records of one kind whose names are equal (case ignored, as the tree compares
// them) go into the oldest, which takes their documents, the contacts naming them, and the values it
// lacks; the others are deleted. The changes are this machine's own, saved and synced like an edit, and
// two machines that join the same records at once write the same values.
//
// "Oldest" is the same on every machine: the record's creation time in whole seconds (the time of the
// first transaction that carried it, which capture gives the creating machine's record too), then the
// smaller uid. A contact whose IBAN or VAT id differs from the oldest one's is a different contact and
// stays; so does a record that a locked document names (revision safety keeps that document as it is).
// A document or contact that names a record deleted by such a join (one that arrives later, from a
// machine that had not seen the join) is moved to the live record of that name.

// The name two records must share to be joined: the title in Unicode composed form, case folded; empty
// for a record without a title, which is never joined.
QString zqSameNameKey(const QString &title);

// Whether the record created at `created` with `uid` is older than the other: earlier whole second, then
// the smaller uid.
bool zqIsOlderRecord(const QDateTime &created,
                     const QString &uid,
                     const QDateTime &otherCreated,
                     const QString &otherUid);

// Whether records of the kind named `entity` are joined by name (categories, contacts and tags).
bool zqIsJoinedByName(const QString &entity);

// Gives `object` the time of the transaction that carried it as its creation time when it was just made
// (`made`), has none, or has a later one, so that every machine holds the earliest transaction's time.
void zqLowerCreationTime(ManagedObject &object, bool made, const QDateTime &transactionDate);

struct SameNameMergeCounts {
    qint64 joined = 0; // records deleted into an older one
    qint64 moved = 0;  // documents and contacts that name another record now
};

// Joins the records of one name in `moc` (on its queue; the caller saves), and tells the user log of
// each join. Fetch failures are logged and leave the kind as it is. With `changedKinds` (the entity names
// a read pass changed), only the kinds whose own records or referring records changed are looked at, and
// the records deleted by earlier joins only when records referring to them changed.
SameNameMergeCounts zqMergeSameNameRecords(
    ManagedObjectContext &moc,
    const std::optional<std::set<QString>> &changedKinds = std::nullopt);
