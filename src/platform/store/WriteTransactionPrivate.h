// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class SqliteDatabase;

// Rolls the transaction back unless commit() ran.
class WriteTransaction
{
public:
    explicit WriteTransaction(SqliteDatabase &db);

    ~WriteTransaction();

    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    SqliteDatabase &m_db;
    bool m_committed = false;
};
