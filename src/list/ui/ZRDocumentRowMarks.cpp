// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentRowMarks.h"

#include "foundation/NimDateExtensions.h"
#include "model/DocumentSchema.h"

using namespace Qt::StringLiterals;

namespace
{

// Works out which marks a list row shows, and where, from facts copied out of a document plus the
// node's uid, the payment setting and the time passed in. One path fills a set of marks with
// positions, the other picks a single image name. Both settle the unpaid node first, then
// duplicate and unconfirmed, then unpaid. A status code makes a duplicate in the recent imports
// node alone, and a document without a code is no duplicate.
bool isDuplicateIn(const ZRDocumentRowFacts &facts, const QString &nodeUid)
{
    return nodeUid == zrRecentImportsNodeUid && facts.statusCode
           && *facts.statusCode == zrDuplicateStatusCode;
}

QString unpaidImageFor(int days)
{
    // The higher threshold comes first: 12 days fails 15, passes 11 and turns orange, while 15
    // turns red. In the other order red could not be reached.
    if (days >= zrDueDaysRedFrom)
        return u"ListUnpaidRed"_s;
    if (days >= zrDueDaysOrangeFrom)
        return u"ListUnpaidOrange"_s;
    return u"ListUnpaid"_s;
}

} // namespace

ZRDocumentRowFacts ZRDocumentRowFacts::of(const DocumentSchema &document)
{
    ZRDocumentRowFacts facts;
    facts.uid = document.uid();
    facts.star = document.star();
    facts.confirmed = document.confirmed();
    facts.hasDoctype = !document.doctype().isNull();
    facts.hasPaymentDate = document.paymentDate().isValid();
    facts.date = document.date();
    facts.statusCode = document.statusCode();
    facts.isDefaultCurrency = document.zqIsDefaultCurrency();
    return facts;
}

ZRDocumentRowMarks zqDocumentRowMarks(const ZRDocumentRowFacts &facts,
                                      const QString &nodeUid,
                                      std::optional<bool> showPayment,
                                      const QDateTime &now,
                                      int cellWidth)
{
    ZRDocumentRowMarks marks;
    // A foreign-currency row shows its amount in both currencies and needs more room for it.
    marks.contactWidth = cellWidth - (facts.isDefaultCurrency ? 40 : 140);

    if (nodeUid == zrNotPaidNodeUid) {
        // The node lists only unpaid documents: the age of the bill is what matters here.
        const int days = daysSince(now, facts.date);
        marks.unpaidImage = u"ListUnpaid"_s;
        if (days >= zrDueDaysShownFrom) {
            marks.dueDaysVisible = true;
            marks.dueDays = days;
            marks.unpaidImage = unpaidImageFor(days);
        }
        marks.unpaidVisible = true;
        // On the title line, so that the day count has the margin beside the contact line to
        // itself. The return below leaves the star and unconfirmed marks hidden in this node.
        marks.unpaidY = 31;
        return marks;
    }

    const bool isDuplicate = isDuplicateIn(facts, nodeUid);
    marks.starVisible = facts.star;
    marks.unconfirmedVisible = !facts.confirmed || isDuplicate;
    if (marks.unconfirmedVisible) {
        // With a star the two marks stack, the star on the lower line; alone, each keeps the
        // default position 20.
        if (facts.star) {
            marks.unconfirmedY = 31;
            marks.starY = 10;
        }
        marks.unconfirmedImage = isDuplicate ? u"ListDuplicate"_s : u"ListUnconfirmed"_s;
        marks.unconfirmedToolTipKey = isDuplicate ? u"list.tooltipDuplicate"_s : u"Unconfirmed"_s;
        return marks;
    }

    if (!showPayment.value_or(false) || facts.hasDoctype)
        return marks;
    // Set before the payment date is checked, so a paid document carries the image name with
    // unpaidVisible false; whoever draws must test the flag.
    marks.unpaidImage = u"ListUnpaid"_s;
    if (facts.hasPaymentDate)
        return marks;
    marks.unpaidVisible = true;
    if (facts.star) {
        marks.unpaidY = 31;
        marks.starY = 10;
    }
    return marks;
}

QString zqConfirmedImage(const ZRDocumentRowFacts &facts,
                         const QString &nodeUid,
                         std::optional<bool> showPayment,
                         const QDateTime &now)
{
    // Age alone decides in this node; confirmation and duplicate state are not consulted.
    if (nodeUid == zrNotPaidNodeUid)
        return unpaidImageFor(daysSince(now, facts.date));
    const bool isDuplicate = isDuplicateIn(facts, nodeUid);
    if (!facts.confirmed)
        return isDuplicate ? u"ListDuplicate"_s : u"ListUnconfirmed"_s;
    if (isDuplicate)
        return u"ListDuplicate"_s;
    if (!showPayment.value_or(false) || facts.hasDoctype || facts.hasPaymentDate)
        return {};
    return u"ListUnpaid"_s;
}
