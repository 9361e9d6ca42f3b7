// SPDX-License-Identifier: AGPL-3.0-or-later
// Stored templates come from every machine of a library: the keyed-archive reader must refuse any byte
// sequence cleanly. The token classes are allowed, and their fields are checked as the template layer
// checks them.
#include "export/ZqKeyedArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QSet<QString> tokenClasses{QStringLiteral("ZRToken"),
                                            QStringLiteral("ZRTokenDate"),
                                            QStringLiteral("ZRTokenCurrency"),
                                            QStringLiteral("ZRTokenAmount"),
                                            QStringLiteral("ZRTokenNet"),
                                            QStringLiteral("ZRTokenTax"),
                                            QStringLiteral("ZRTokenUID"),
                                            QStringLiteral("ZRTokenCounter"),
                                            QStringLiteral("ZRTokenTags")};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ZqUnarchiveResult result =
        zqKeyedUnarchive(bytes,
                         tokenClasses,
                         [](const QString &, const QVariantMap &fields) -> std::optional<QVariant> {
                             for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
                                 if (field->typeId() != QMetaType::QString)
                                     return std::nullopt;
                             }
                             return QVariant(fields);
                         });
    // Archiving what was read must work again: the reader hands out only kinds the writer knows. Texts
    // with a NUL character are the one exception; the writer refuses them.
    QString error;
    if (result.value && !zqKeyedArchive(*result.value, {}, &error) && !error.contains(QStringLiteral("NUL")))
        __builtin_trap();
    return 0;
}
