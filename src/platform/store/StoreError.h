// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// A failure of the object store that is the caller's to handle: a key or entity the model lacks, a value
// of the wrong type, a predicate that cannot be read or run, or a database statement that failed.
class StoreError : public UserFacingError
{
public:
    enum class Case {
        unknownEntity,    // no entity of that name in the model
        unknownKey,       // the entity has no attribute or computed key of that name
        badValue,         // a value that the attribute's type cannot hold
        badPredicate,     // a predicate text that cannot be read, or a comparison that cannot be made
        computedKeyInSql, // a fetch from the database that names a key computed in memory
        storeClosed,      // a value read after its store was closed
        databaseFailure,  // SQLite reported an error while reading or writing
    };

    StoreError(Case errorCase, const QString &detail);

    Case errorCase() const { return m_case; }

    // The technical part of the message (which key, which entity, SQLite's text).
    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_detail;
};
