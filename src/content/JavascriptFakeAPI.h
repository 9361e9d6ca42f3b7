// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/script/JavascriptApi.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The application's side of the demo-content script (the resource "dump03"): asks it for the records of
// a demo library. The script function is synchronous; one object per call, on the caller's thread (any
// thread, the main one included, though a large count takes a while).
class JavascriptFakeAPI : public JavascriptApi
{
public:
    static constexpr const char *createMethod = "swiftSyncCreateFakeContent";

    // methodName: the script function to call; the application's demo generator passes createMethod.
    explicit JavascriptFakeAPI(QString methodName = QString::fromLatin1(createMethod));

    const QString &methodName() const { return m_methodName; }

    // The script's result for count documents in the currency with the tax rates (percentages), passed on
    // unchanged; none when the script gave no object. The time limit grows with the count, so that a large
    // demo is not cut off at the usual limit.
    std::optional<QVariantMap> createFakeContent(qint64 count,
                                                 const QString &currency,
                                                 const QList<double> &taxRates);

private:
    QString m_methodName;
};
