// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/DocumentStatusCode.h"

#include <QDateTime>
#include <QString>

#include <optional>

class DocumentSchema;

// What a row's marks depend on, read from a document once so that the marks are a pure function of it.
struct ZRDocumentRowFacts {
    QString uid;
    bool star = false;
    bool confirmed = false;
    bool hasDoctype = false;
    bool hasPaymentDate = false;
    QDateTime date;
    std::optional<qint64> statusCode;
    bool isDefaultCurrency = true;

    static ZRDocumentRowFacts of(const DocumentSchema &document);
};

// The marks of one row. Vertical positions count from the bottom of the row, as the row layout was drawn;
// the cell turns them into Qt's top-down coordinates.
struct ZRDocumentRowMarks {
    bool starVisible = false;
    int starY = 20;
    bool unconfirmedVisible = false;
    int unconfirmedY = 20;
    QString unconfirmedImage;
    QString unconfirmedToolTipKey;
    bool unpaidVisible = false;
    int unpaidY = 20;
    QString unpaidImage;
    bool dueDaysVisible = false;
    int dueDays = 0;
    // Width of the contact line: the cell's width less the room the amount needs at the right.
    int contactWidth = 0;

    friend bool operator==(const ZRDocumentRowMarks &, const ZRDocumentRowMarks &) = default;
};

// Node uids that change what a row shows.
inline const QString zrRecentImportsNodeUid = QStringLiteral("filter/recent");
inline const QString zrNotPaidNodeUid = QStringLiteral("filter/notpaid");

// The unpaid mark turns orange and red this many days after the document date; the day count shows from
// the first threshold on.
constexpr int zrDueDaysShownFrom = 2;
constexpr int zrDueDaysOrangeFrom = 11;
constexpr int zrDueDaysRedFrom = 15;

// The marks of a row in the list of the node with the uid (empty: no node). showPayment is the shared
// setting that shows the unpaid mark; none without a library or settings record. `now` is the clock.
ZRDocumentRowMarks zqDocumentRowMarks(const ZRDocumentRowFacts &facts,
                                      const QString &nodeUid,
                                      std::optional<bool> showPayment,
                                      const QDateTime &now,
                                      int cellWidth);

// The single most telling mark of a document for layouts that show one image per row (the table's mark
// column): an image name, or empty for none.
QString zqConfirmedImage(const ZRDocumentRowFacts &facts,
                         const QString &nodeUid,
                         std::optional<bool> showPayment,
                         const QDateTime &now);
