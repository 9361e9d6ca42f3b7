// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/WriteTransactionPrivate.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Takes the write lock at once with BEGIN IMMEDIATE, not at the first write; m_committed is set
// only after COMMIT returned, so an exception from it still leads to ROLLBACK.
WriteTransaction::WriteTransaction(SqliteDatabase &db)
    : m_db(db)
{
    m_db.execute(u"BEGIN IMMEDIATE"_s);
}

WriteTransaction::~WriteTransaction()
{
    if (!m_committed)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit()
{
    m_db.execute(u"COMMIT"_s);
    m_committed = true;
}
