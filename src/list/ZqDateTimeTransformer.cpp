// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ZqDateTimeTransformer.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;

const QString ZqDateTimeTransformer::name = u"ZqDateTimeTransformer"_s;

namespace
{

// The shared formatter: the locale is taken once, at the first use.
const QLocale &sharedLocale()
{
    static const QLocale locale;
    return locale;
}

} // namespace

QVariant ZqDateTimeTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QDateTime)
        return {};
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        return {};
    return sharedLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}
