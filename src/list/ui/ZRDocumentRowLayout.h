// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDate>
#include <QFontMetrics>
#include <QRect>
#include <QString>

// Where the texts of a document list row stand, and each text as it fits there. A row wide enough
// shows the date in a column of its own, the title and the amount on the first line and the contact
// below; a narrow row moves the date down before the contact, so that the title keeps room beside the
// amount. No two texts overlap at any width: the amount keeps its width and the title gets what the
// first line leaves; on the second line the original amount (or the note that no rate is known yet)
// keeps its width while the contact fits beside it, else each gets half. What does not fit is elided
// with "…". Line breaks in a title show as spaces.
struct ZRDocumentRowLayout {
    struct Texts {
        QString date;
        QString title;
        QString amount;
        QString contact;
        QString original;
        // The widest the contact line of a wide row may be (the row's marks decide it).
        int contactWidth = 0;
    };

    // The first line's font, the amount's (bold) and the second line's (smaller).
    struct Fonts {
        QFontMetrics regular;
        QFontMetrics bold;
        QFontMetrics small;
    };

    // Below this many average characters of room for the title, the date moves to the second line.
    static constexpr int minimumTitleCharacters = 10;
    static constexpr int amountGap = 8;

    QRect date;
    QRect title;
    QRect amount;
    QRect contact;
    QRect original;
    QString dateText;
    QString titleText;
    QString amountText;
    QString contactText;
    QString originalText;
    bool dateOnContactLine = false;

    static ZRDocumentRowLayout of(const QRect &row, const Texts &texts, const Fonts &fonts);
};

// A day as the list and the table show it: the short date of the date fields, with day and month in the
// library's order, so that a date reads the same in the list as where it is typed. Empty for no day.
QString zrListDayText(const QDate &day);
