// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRDocumentTemplateRecord.h"

#include "model/TagSchema.h"

#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Answers a template's key path from two sources in turn: a fixed table of computed values, then
// the stored attributes of the object behind the document. The small overloads turn an empty
// optional or an invalid date into an invalid QVariant. A known key without a value therefore
// stays distinct from an unknown key, for which the lookup returns no optional value at all.
QVariant valueOf(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant valueOf(const std::optional<Decimal> &amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant valueOf(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

using Computed = std::function<QVariant(const DocumentSchema &)>;

const QHash<QString, Computed> &computedValues()
{
    // Built on the first call and then shared: the lambdas capture nothing and get the document as
    // an argument, so one table serves every record.
    static const QHash<QString, Computed> values{
        {u"zqContactTitle"_s, [](const DocumentSchema &d) { return valueOf(d.zqContactTitle()); }},
        {u"zqCategoryTitle"_s, [](const DocumentSchema &d) { return valueOf(d.zqCategoryTitle()); }},
        {u"zqPaymentDate"_s, [](const DocumentSchema &d) { return valueOf(d.zqPaymentDate()); }},
        {u"zqGross"_s, [](const DocumentSchema &d) { return valueOf(d.zqGross()); }},
        {u"zqReadNet"_s, [](const DocumentSchema &d) { return valueOf(d.zqReadNet()); }},
        {u"zqReadTax"_s, [](const DocumentSchema &d) { return valueOf(d.zqReadTax()); }},
        {u"amountNormalized"_s, [](const DocumentSchema &d) { return valueOf(d.amountNormalized()); }},
        {u"zqNetNormalized"_s, [](const DocumentSchema &d) { return valueOf(d.zqNetNormalized()); }},
        {u"taxNormalized"_s, [](const DocumentSchema &d) { return valueOf(d.taxNormalized()); }},
        {u"zqTags"_s,
         [](const DocumentSchema &d) {
             // A document without tags gives a valid QVariant with an empty list, not an invalid
             // one.
             QStringList titles;
             for (const TagSchema &tag : d.zqTags())
                 titles.append(tag.title());
             return QVariant(titles);
         }},
    };
    return values;
}

} // namespace

std::optional<QVariant> ZRDocumentTemplateRecord::valueForKeyPath(const QString &keyPath) const
{
    // The table is asked first, so a computed value wins over a stored attribute of the same name.
    if (const auto computed = computedValues().constFind(keyPath); computed != computedValues().constEnd())
        return (*computed)(m_document);
    // The object is tested before it is used below, and the attribute is read only under a key the
    // document declares.
    if (!m_document.object() || !m_document.zqSupportedKeys().contains(keyPath))
        return std::nullopt;
    return m_document.object()->value(keyPath).toVariant();
}
