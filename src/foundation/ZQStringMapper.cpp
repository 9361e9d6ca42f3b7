// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZQStringMapper.h"

using namespace Qt::StringLiterals;

// Translates names between the library model and the transaction files, using one hash per
// direction filled from the same pairs. A lookup answers nullopt for a name that is not listed,
// which leaves it to the caller whether to keep, skip or refuse it. The tables for kinds and
// attributes are function-local statics: each is built on its first use, under the language's
// thread-safe initialisation, and then shared by reference until the program ends.
ZQStringMapper::ZQStringMapper(const std::vector<std::pair<QString, QString>> &pairs)
{
    for (const auto &[internalName, externalName] : pairs) {
        m_intToExtDict.insert(internalName, externalName);
        m_extToIntDict.insert(externalName, internalName);
    }
}

std::optional<QString> ZQStringMapper::external(const QString &internal) const
{
    const auto it = m_intToExtDict.constFind(internal);
    // Comparing with the end iterator keeps an absent name apart from one that is mapped to an
    // empty text.
    return it == m_intToExtDict.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> ZQStringMapper::internal(const QString &external) const
{
    const auto it = m_extToIntDict.constFind(external);
    return it == m_extToIntDict.cend() ? std::nullopt : std::optional<QString>(*it);
}

const ZQStringMapper &ZQStringMapper::mapKind()
{
    static const ZQStringMapper mapper({
        {u"CategorySchema"_s, u"category"_s},
        {u"DocumentSchema"_s, u"doc"_s},
        {u"DocumentTypeSchema"_s, u"doctype"_s},
        {u"ContactSchema"_s, u"contact"_s},
        {u"SourceSchema"_s, u"source"_s},
        {u"LocalSchema"_s, u"local"_s},
        {u"TagSchema"_s, u"tag"_s},
        {u"SettingsSchema"_s, u"settings"_s},
    });
    return mapper;
}

namespace
{

// The attribute names both directions share. Reading also knows the IBAN's older external name, and the
// links' key of the complete records that a copied library's first transaction holds (changes write them
// under their attribute name).
std::vector<std::pair<QString, QString>> sharedFieldPairs()
{
    // A pair added here reaches the read and the write table alike: "archived" goes out as "hide",
    // and "hide" comes back as "archived".
    return {
        {u"archived"_s, u"hide"_s},
        {u"urlString"_s, u"url"_s},
        {u"currencyCode"_s, u"currency"_s},
        {u"dateCreated"_s, u"created"_s},
        {u"dateUpdated"_s, u"updated"_s},
        {u"deleted_"_s, u"_deleted"_s},
        {u"tagsJson"_s, u"tags"_s},
        {u"taxDetailsJson"_s, u"taxDetails"_s},
        {u"sTaxRatesJson"_s, u"sTaxRates"_s},
    };
}

} // namespace

const ZQStringMapper &ZQStringMapper::mapFieldRead()
{
    // The lambda extends the shared pairs before the constant mapper is built from them. With the
    // extra pairs, internal("ibanString") gives "iban" here, while external("iban") on the write
    // table gives nullopt.
    static const ZQStringMapper mapper([] {
        std::vector<std::pair<QString, QString>> pairs = sharedFieldPairs();
        pairs.emplace_back(u"iban"_s, u"ibanString"_s);
        pairs.emplace_back(u"linksJson"_s, u"links"_s);
        return pairs;
    }());
    return mapper;
}

const ZQStringMapper &ZQStringMapper::mapFieldWrite()
{
    static const ZQStringMapper mapper(sharedFieldPairs());
    return mapper;
}
