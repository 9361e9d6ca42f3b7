// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginEnv.h"

#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "library/ZqLibrarySyncState.h"
#include "model/SettingsSchema.h"
#include "model/ZqDevice.h"
#include "platform/appearance/ZqAppearance.h"
#include "platform/appearance/ZqAppearanceObserver.h"
#include "web/BridgeValueCoding.h"
#include "web/WebViewBridge.h"

#include <QLocale>
#include <QTime>

using namespace Qt::StringLiterals;

namespace
{

QString orFallback(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Qt counts Monday 1 to Sunday 7; the page counts Sunday 1 to Saturday 7.
qint64 sundayBasedWeekday(Qt::DayOfWeek day)
{
    // Sunday 7 becomes 7 % 7 + 1 = 1, Monday 1 becomes 2 and Saturday 6 becomes 7.
    return qint64(int(day) % 7) + 1;
}

} // namespace

PluginEnv::PluginEnv(VueWebContext *context)
    : ZqPlugin(context)
{
}

PluginEnv::~PluginEnv() = default;

// The page gets its environment in two ways, both built by makeEnvResponse(): pushed through
// emitEnv(), once now and again on each appearance change, or fetched through GET /env. Without a
// context nothing is set up.
void PluginEnv::setupPlugin()
{
    VueWebContext *context = this->context();
    if (!context)
        return;
    // Weak, because the plug-in owns the observer: a strong pointer in its callback would form a
    // cycle and keep both alive.
    const std::weak_ptr<PluginEnv> weak = weak_from_this();
    m_appearanceObserver =
        std::make_unique<ZqAppearanceObserver>([weak](bool isDark, const QMap<QString, QString> &) {
            if (const std::shared_ptr<PluginEnv> plugin = weak.lock())
                plugin->appearanceDidChange(isDark);
        });
    // The plug-in is looked up on the main thread only: the REST queue never holds it.
    context->restRoutes()[u"GET_/env"_s] = [weak](const std::shared_ptr<AppRESTOperation> &operation) {
        handleEnvRequest(weak, operation);
    };
    emitEnv();
}

void PluginEnv::detachPlugin()
{
    // The observer goes first, so no appearance change is reported to a plug-in that is already
    // being detached.
    m_appearanceObserver.reset();
    ZqPlugin::detachPlugin();
}

// Works without a library too: the client id then keeps its default and the currency comes from
// the locale. Values the locale leaves empty are replaced by fixed ones, so the page gets a usable
// language, region and separators.
BridgeEnvResponse PluginEnv::makeEnvResponse() const
{
    const QLocale locale;
    VueWebContext *context = this->context();
    const std::shared_ptr<ZRLibraryRecords> library = context ? context->webLibrary() : nullptr;
    BridgeEnvResponse env;
    env.did = zqCurrentDeviceId();
    if (library) {
        // The workers and the sync state may each be absent; the client id is then left as it is.
        const std::shared_ptr<ZRLibraryWorkers> workers = library->workers();
        if (const std::shared_ptr<ZqLibrarySyncState> sync = workers ? workers->sync() : nullptr)
            env.cid = sync->localClientId();
        if (const std::optional<SettingsSchema> settings = library->settingsShare())
            env.currencyCode = settings->sCurrency();
    }
    // Reached without a library, without shared settings, or with an empty currency in them. The
    // locale's ISO code comes next, then USD.
    if (env.currencyCode.isEmpty())
        env.currencyCode = orFallback(locale.currencySymbol(QLocale::CurrencyIsoCode), u"USD"_s);
    env.locale = locale.name();
    // The C locale names no real language, so it is reported as "en" instead of by its own code.
    env.language = locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage
                       ? u"en"_s
                       : orFallback(QLocale::languageToCode(locale.language()), u"en"_s);
    env.region = locale.territory() == QLocale::AnyTerritory
                     ? u"US"_s
                     : orFallback(QLocale::territoryToCode(locale.territory()), u"US"_s);
    env.decimalSeparator = orFallback(locale.decimalPoint(), u"."_s);
    env.groupingSeparator = orFallback(locale.groupSeparator(), u","_s);
    env.firstDayOfWeek = sundayBasedWeekday(locale.firstDayOfWeek());
    env.uses24HourClock = detectUses24HourClock(locale);
    env.appearanceIsLiquidGlass = false;
    env.appearanceMode = appearanceModeName();
    env.systemColors = ZqSystemColors::currentColorsDict();
    return env;
}

// Ends in a 200 with the JSON, a 404 when the encoding fails, or a 404 from the last callback when
// the plug-in is gone. Both callbacks hold the operation by shared pointer, so it lives until one
// has run.
void PluginEnv::handleEnvRequest(const std::weak_ptr<PluginEnv> &plugin,
                                 const std::shared_ptr<AppRESTOperation> &operation)
{
    // The record reads the palette and the library: it is made on the main thread, and the REST queue
    // does not wait for it.
    zqHandToMainThread(
        plugin,
        [operation](PluginEnv &env) {
            const std::optional<QByteArray> body =
                zqJSONTextUtf8(ZqJsonValue(env.makeEnvResponse().toJson()));
            if (!body) {
                operation->responseError(u"Failed to encode env"_s, 404);
                return;
            }
            // Asked after the encoding, right before sending, so a request cancelled in the
            // meantime gets no answer.
            if (operation->isCancelled())
                return;
            operation->sendAnswer(*body, u"application/json"_s, {}, 200);
        },
        [operation] { operation->responseError(u"Failed to encode env"_s, 404); });
}

// The flag serves the log line only; emitEnv() reads mode and colours afresh and sends the whole
// environment, not just the change.
void PluginEnv::appearanceDidChange(bool isDark)
{
    zqLogInfo(u"#web Appearance changed to "_s + (isDark ? u"dark"_s : u"light"_s));
    emitEnv();
}

// Formats half past three in the afternoon and looks for a day-half marker: "3:30 PM" means a
// 12-hour clock, "15:30" a 24-hour one.
bool PluginEnv::detectUses24HourClock(const QLocale &locale)
{
    const QString shortTime = locale.toString(QTime(15, 30), QLocale::ShortFormat);
    const QString am = locale.amText();
    const QString pm = locale.pmText();
    // Every string contains the empty one, so a locale without markers must be tested for that
    // first, or it would count as 12-hour.
    if (!am.isEmpty() && shortTime.contains(am))
        return false;
    return pm.isEmpty() || !shortTime.contains(pm);
}

// Does nothing while there is no context or no web bridge, so it may be called before the web view
// is there.
void PluginEnv::emitEnv() const
{
    VueWebContext *context = this->context();
    WebViewBridge *bridge = context ? context->webBridge() : nullptr;
    if (!bridge)
        return;
    // A failure to encode costs this one update and is logged; it does not travel up into
    // setupPlugin() or the observer's callback.
    try {
        bridge->_emit(u"updateEnv"_s, encodeBridgeJSON(makeEnvResponse()));
    } catch (const std::exception &error) {
        zqLogWarning(u"#web The environment could not be encoded: "_s + QString::fromUtf8(error.what()));
    }
}
