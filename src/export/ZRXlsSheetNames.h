// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

// Sheet names a workbook accepts, handed out once each: at most 31 characters, none of []:*?/\, no
// apostrophe at either end, never empty, and unique regardless of letter case ("Food", "Food (2)", ...),
// so that no group of documents is left out for its title.
class ZRXlsSheetNames
{
public:
    // emptyName: the name a title that is empty after cleaning gets.
    QString take(const QString &title, const QString &emptyName);

    static constexpr qsizetype maximumLength = 31;

    static QString cleaned(const QString &title);

private:
    QSet<QString> m_used; // case-folded
};
