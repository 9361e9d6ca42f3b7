// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ZRExchangeRate.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "rates/ExchangeRateService.h"

#include <QPointer>

#include <atomic>

namespace
{

// Writes exchange rates into documents, at once from cached tables or later through the rate
// service. Both ways start from questionFor(), which decides whether a document needs a rate and
// for which currencies and instant, and end in writeRate(). The later way keeps the uid and the
// question instead of the document, looks the document up again on its context's queue and asks
// the question anew before writing. This pointer is atomic because shared() is read from other
// threads.
std::atomic<ZRExchangeRate *> sharedInstance = nullptr;

// What a rate is asked for: the document's currency into the library's, for the document's day.
struct RateQuestion {
    QString source;
    QString target;
    QDateTime instant;

    // Comparing all three fields lets a late answer be matched against what the document asks now.
    friend bool operator==(const RateQuestion &a, const RateQuestion &b) = default;
};

QDateTime instantOf(const DocumentSchema &document)
{
    const QDateTime date = document.date();
    // An undated document uses the start of today, not the current time, which would differ each
    // time the question is built and make a late answer look outdated.
    return date.isValid() ? date : dayStart(QDateTime::currentDateTime());
}

bool automaticRatesOn(const DocumentSchema &document)
{
    ManagedObjectContext *context = document.object()->context();
    // Without a context there is no setting to read, and an unset one counts as off.
    return context && zqSharedSetting(*context, &SettingsSchema::sExchangeRate).value_or(false);
}

// None when the document needs no rate: no context, automatic rates off, no currency or the library's.
std::optional<RateQuestion> questionFor(const DocumentSchema &document)
{
    if (!automaticRatesOn(document))
        return std::nullopt;
    RateQuestion question{document.currencyCode(), document.defaultCurrencyCode(), instantOf(document)};
    if (question.source.isEmpty() || question.source == question.target)
        return std::nullopt;
    return question;
}

QString uidText(const QString &uid)
{
    return uid.isEmpty() ? QStringLiteral("nil") : uid;
}

// The rate is stored unrounded and only the amount is rounded: a gross of 19.99 at 1.085 is
// 21.68915 and becomes 21.69.
void writeRate(DocumentSchema &document, const Decimal &rate, const QDateTime &instant)
{
    document.setExchangeRate(rate);
    document.setExchangeRateDate(instant);
    document.setAmount((document.gross().value_or(Decimal()) * rate).rounded(2, Decimal::Rounding::plain));
}

QString rateLog(const QString &what, const QString &uid, const RateQuestion &question, const Decimal &rate)
{
    return what + uidText(uid) + QStringLiteral(" from ") + question.source + QStringLiteral(" to ")
           + question.target + QStringLiteral(" with rate: ") + rate.toString();
}

} // namespace

ZRExchangeRate::ZRExchangeRate(ExchangeRateServiceOptions options, QObject *parent)
    : QObject(parent)
    , m_service(new ExchangeRateService(std::move(options), this))
{
    sharedInstance = this;
    // The updater holds a guarded pointer, so a call that comes after this object is gone does
    // nothing.
    DocumentSchema::setExchangeRateUpdater([guard = QPointer<ZRExchangeRate>(this)](DocumentSchema document) {
        if (guard)
            guard->asyncUpdateExchangeRateForDocument(document);
    });
}

ZRExchangeRate::~ZRExchangeRate()
{
    ZRExchangeRate *self = this;
    // Clears the pointer only if it still names this object, so that a later instance stays
    // reachable through shared(). The exchange needs a variable for the expected value, hence the
    // local copy.
    sharedInstance.compare_exchange_strong(self, nullptr);
    DocumentSchema::setExchangeRateUpdater({});
}

ZRExchangeRate *ZRExchangeRate::shared()
{
    return sharedInstance;
}

bool ZRExchangeRate::updateExchangeRateFromCache(DocumentSchema &document)
{
    const std::optional<RateQuestion> question = questionFor(document);
    // True here means that nothing had to be done; the document is left as it was.
    if (!question)
        return true;
    std::optional<Decimal> rate;
    try {
        // The question never holds equal currencies, so a rate found here comes from a table. The
        // lookup throws when the table's value for either code is unusable.
        rate = m_service->cachedExchangeRate(question->source, question->target, question->instant);
    } catch (const ExchangeRateError &error) {
        zqLogWarning(QStringLiteral("#exchange Cached rate table unusable for document ID: ")
                     + uidText(document.uid()) + QStringLiteral(" - ") + error.description());
        return false;
    }
    if (!rate)
        return false;
    writeRate(document, *rate, question->instant);
    zqLogInfo(rateLog(QStringLiteral("#exchange Updated exchange rate for document ID: "),
                      document.uid(),
                      *question,
                      *rate));
    return true;
}

void ZRExchangeRate::asyncUpdateExchangeRateForDocument(const DocumentSchema &document)
{
    ManagedObjectContext *context = document.object()->context();
    // Checked ahead of questionFor() so that documents outside automatic rates return without a
    // log line.
    if (!context || !automaticRatesOn(document))
        return;
    const QString uid = document.uid();
    const std::optional<RateQuestion> question = questionFor(document);
    // The uid is needed to find the document again when the rate arrives. These early returns emit
    // no asyncUpdateEnded.
    if (!question || uid.isEmpty()) {
        zqLogInfo(QStringLiteral("#exchange No exchange rate update needed for document with ID: ")
                  + uidText(uid));
        return;
    }
    // Everything is captured by value, and the context through a guarded pointer, because the
    // answer may come long after this method has returned.
    const auto written = [this, context = QPointer<ManagedObjectContext>(context), uid, asked = *question](
                             const ExchangeRateService::FetchResult &result) {
        if (const auto *error = std::get_if<ExchangeRateError>(&result)) {
            zqLogWarning(QStringLiteral("#exchange Error updating exchange rate for document ID: ") + uid
                         + QStringLiteral(" - ") + error->description());
            Q_EMIT asyncUpdateEnded(uid, false);
            return;
        }
        if (!context)
            return;
        const Decimal rate = std::get<ExchangeRate>(result).rate;
        // The handler runs on the service's thread, while the document may be touched only on its
        // context's queue. Both pointers are checked again there, since either object may be gone
        // by the time the block runs.
        context->perform([guard = QPointer<ZRExchangeRate>(this), context, uid, asked, rate] {
            if (!guard || !context)
                return;
            std::optional<DocumentSchema> current = zqGetRecord<DocumentSchema>(context.data(), uid);
            if (!current) {
                zqLogWarning(QStringLiteral("#exchange Document not found for ID: ") + uid);
                return Q_EMIT guard->asyncUpdateEnded(uid, false);
            }
            // Another change started its own update, or the document may no longer be changed.
            if (questionFor(*current) != asked || current->zqIsLocked()) {
                zqLogInfo(QStringLiteral("#exchange Dropped an outdated exchange rate for document ID: ")
                          + uid);
                return Q_EMIT guard->asyncUpdateEnded(uid, false);
            }
            writeRate(*current, rate, asked.instant);
            zqLogInfo(
                rateLog(QStringLiteral("#exchange Asynchronously updated exchange rate for document ID: "),
                        uid,
                        asked,
                        rate));
            // Saved before the signal, so listeners are told after the save has been attempted.
            zqSaveAndHandleError(*context);
            Q_EMIT guard->asyncUpdateEnded(uid, true);
        });
    };
    // Passing this as the context keeps the handler from running once this object is destroyed,
    // which makes its use of this valid.
    m_service->fetchExchangeRate(question->source, question->target, question->instant, this, written);
}
