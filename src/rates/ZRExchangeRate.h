// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "rates/ExchangeRateSettings.h"

#include <QObject>
#include <QString>

class DocumentSchema;
class ExchangeRateService;

// Keeps the exchange rate of foreign-currency documents current when the library has automatic rates on:
// the rate of the document's day into the library currency, the instant it was taken for and the gross
// converted with it. Owns the rate service and is the documents' rate updater while it lives. Main
// thread object; the updates run on the queue of the document's context, and shared() is callable from
// any thread.
class ZRExchangeRate : public QObject
{
    Q_OBJECT
public:
    explicit ZRExchangeRate(ExchangeRateServiceOptions options, QObject *parent = nullptr);
    ~ZRExchangeRate() override;
    Q_DISABLE_COPY_MOVE(ZRExchangeRate)

    // The instance the application made, for the import and the other callers that do not own it; null
    // before it is made and after it is gone. The last one made while it lives.
    static ZRExchangeRate *shared();

    ExchangeRateService &exchangeService() const { return *m_service; }

    // From the cached tables only, without saving; false only when the document needs a rate and no table
    // of its day is cached (or the cached one is unusable).
    bool updateExchangeRateFromCache(DocumentSchema &document);

    // Returns at once; the rate is written later into the document looked up afresh by its uid in the same
    // context, which is then saved. A rate that arrives for a currency, day or library currency the
    // document no longer has, or after it was locked, is dropped: a newer update is on its way or the
    // document keeps what it has.
    void asyncUpdateExchangeRateForDocument(const DocumentSchema &document);

Q_SIGNALS:
    // An asynchronous update of the document ended: written (and saved), or not.
    void asyncUpdateEnded(const QString &uid, bool written);

private:
    ExchangeRateService *m_service;
};
