// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRScriptArguments.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Turns a command's arguments into one line of names, types and sizes: the public function walks
// the map in key order and asks describeValue about each value. Text "abc" gives text(3), counted
// in UTF-16 units, while data counts bytes.
QString describeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return u"bool"_s;
    case QMetaType::QString:
        return u"text(%1)"_s.arg(value.toString().size());
    case QMetaType::QByteArray:
        return u"data(%1)"_s.arg(value.toByteArray().size());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return u"date"_s;
    default:
        return QString::fromLatin1(value.typeName() ? value.typeName() : "none");
    }
}

} // namespace

QString zqDescribeScriptArguments(const QVariantMap &arguments)
{
    QStringList parts;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        // Names come from the caller too: only short plain ones are printed as they are.
        const QString &name = it.key();
        // The bound of 128 is needed because isLetterOrNumber accepts letters of other scripts
        // too. "my key" fails on its space and prints as (name); an empty name passes.
        const bool plain = name.size() <= 32 && std::all_of(name.begin(), name.end(), [](QChar c) {
                               return c.isLetterOrNumber() && c.unicode() < 128;
                           });
        parts.append((plain ? u"\""_s + name + u"\""_s : u"(name)"_s) + u": "_s + describeValue(it.value()));
    }
    return u"{"_s + parts.join(u", "_s) + u"}"_s;
}
