// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZqFeaturesUnderEInvoice.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{

// Keys of the script's answer that are no value of the document.
bool isDocumentValue(const QString &key)
{
    return key != "text"_L1 && key != "ocr"_L1 && key != "success"_L1 && key != "seller"_L1
           && key != "pdfData"_L1;
}

} // namespace

QVariantMap zqFeaturesUnderEInvoice(const QVariantMap &features, const QVariantMap &eInvoice)
{
    static const QStringList taxKeys = {u"tax"_s, u"taxRate"_s, u"taxes"_s};
    QVariantMap merged = features;
    // One tax key in the invoice removes all three of the script's: tax 5 and taxRate 7 under an
    // invoice with only tax 19 leave tax 19 without a rate, not 19 paired with 7.
    for (const QString &key : taxKeys) {
        if (eInvoice.contains(key)) {
            for (const QString &taxKey : taxKeys)
                merged.remove(taxKey);
            break;
        }
    }
    // This must follow the removal, which would otherwise delete the invoice's own tax.
    for (auto it = eInvoice.cbegin(); it != eInvoice.cend(); ++it) {
        if (isDocumentValue(it.key()))
            merged.insert(it.key(), it.value());
    }
    return merged;
}
