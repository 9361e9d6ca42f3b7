// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A two-way name table between the library model (internal) and the transaction files (external).
// Filled once at construction and only read afterwards, so any thread may read it without a lock.
class ZQStringMapper
{
public:
    // For each pair (internal, external) in order; a later pair with the same name replaces the earlier.
    explicit ZQStringMapper(const std::vector<std::pair<QString, QString>> &pairs);

    const QHash<QString, QString> &intToExtDict() const { return m_intToExtDict; }

    const QHash<QString, QString> &extToIntDict() const { return m_extToIntDict; }

    std::optional<QString> external(const QString &internal) const;
    std::optional<QString> internal(const QString &external) const;

    // The sync engine's tables: entity kinds, and attribute names for reading and for writing. The write
    // table has no pair for "iban", so an IBAN is only ever read under its older external name.
    static const ZQStringMapper &mapKind();
    static const ZQStringMapper &mapFieldRead();
    static const ZQStringMapper &mapFieldWrite();

private:
    QHash<QString, QString> m_intToExtDict;
    QHash<QString, QString> m_extToIntDict;
};
