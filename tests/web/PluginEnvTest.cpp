// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginEnv.h"

#include "PluginTestSupport.h"
#include "model/SettingsSchema.h"
#include "model/ZqDevice.h"
#include "platform/appearance/ZqAppearance.h"
#include "platform/appearance/ZqAppearanceObserver.h"
#include "support/LocaleScope.h"
#include "web/ZqPluginManager.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the environment record that a page gets in two ways: as the answer to GET /env and as
// updateEnv events sent over the bridge. Each test calls install() itself, so it can first change
// the context, the library settings or the locale that the record is built from. Events are read
// back from the scripts the fake evaluator collected. The portal color scheme lives outside the
// fixture, so it is set before each test and cleared afterwards.
class PluginEnvTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // The scheme is fixed before a plug-in exists, so the desktop running the tests has no say
        // in the result. In the portal's color-scheme setting 2 prefers light and 1 prefers dark,
        // which is why the locale test expects "light".
        zqSetPortalColorScheme(2u);
    }

    void TearDown() override
    {
        // The plug-ins are detached while the bridge, the context and the open library are still
        // there; the base class closes the library afterwards.
        plugins.detachAll();
        zqSetPortalColorScheme(std::nullopt);
        PluginFixture::TearDown();
    }

    std::shared_ptr<PluginEnv> install()
    {
        auto plugin = std::make_shared<PluginEnv>(&context);
        // Setting the plug-in up already sends one updateEnv event, so tests that count events
        // start from one, not zero.
        plugins.setupPlugin(plugin);
        return plugin;
    }

    std::vector<ZqJsonValue> envEvents()
    {
        // The list is rebuilt from every script since the test began, so its size is a running
        // total and back() is the latest record.
        std::vector<ZqJsonValue> values;
        for (const auto &[name, value] : events()) {
            if (name == u"updateEnv"_s)
                values.push_back(value);
        }
        return values;
    }

    ZqPluginManager plugins;
};

struct LocaleCase {
    const char *name;
    QLocale locale;
    const char *currency;
    const char *language;
    const char *region;
    const char *decimal;
    const char *grouping;
    // Days count from Sunday as 1, so Monday is 2: Germany expects 2 and the United States 1.
    // Qt::DayOfWeek differs, with Monday as 1.
    qint64 firstDay;
    bool uses24Hour;
};

} // namespace

TEST_F(PluginEnvTest, RecordFollowsTheLocaleWithItsFallbacks)
{
    // Without a library there is no currency setting to take precedence, so the currency has to
    // come from the locale or its fallback.
    context.library = nullptr;
    const std::shared_ptr<PluginEnv> plugin = install();
    const LocaleCase cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "EUR", "de", "DE", ",", ".", 2, true},
        {"American", QLocale(QLocale::English, QLocale::UnitedStates), "USD", "en", "US", ".", ",", 1, false},
        {"Swiss", QLocale(QLocale::German, QLocale::Switzerland), "CHF", "de", "CH", ".", "’", 2, true},
        // The C locale has no currency, language or region: the page still gets usable values.
        {"CLocale", QLocale::c(), "USD", "en", "US", ".", ",", 2, true},
    };
    for (const LocaleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The plug-in was installed once, before the loop, so the differing expectations also show
        // that makeEnvResponse() reads the locale at each call and does not keep the one it was
        // installed under.
        const LocaleScope scope(c.locale);
        const BridgeEnvResponse env = plugin->makeEnvResponse();
        EXPECT_EQ(env.did, zqCurrentDeviceId());
        EXPECT_EQ(env.cid, QString());
        EXPECT_EQ(env.currencyCode, QString::fromUtf8(c.currency));
        EXPECT_EQ(env.language, QString::fromUtf8(c.language));
        EXPECT_EQ(env.region, QString::fromUtf8(c.region));
        EXPECT_EQ(env.decimalSeparator, QString::fromUtf8(c.decimal));
        EXPECT_EQ(env.groupingSeparator, QString::fromUtf8(c.grouping));
        EXPECT_EQ(env.firstDayOfWeek, c.firstDay);
        EXPECT_EQ(env.uses24HourClock, c.uses24Hour);
        EXPECT_EQ(env.appearanceMode, u"light"_s);
        EXPECT_EQ(env.systemColors.size(), 67);
    }
}

TEST_F(PluginEnvTest, LibraryCurrencyWinsOverTheLocale)
{
    std::optional<SettingsSchema> settings = library->settingsShare();
    ASSERT_TRUE(settings);
    // The locale set next would give USD by itself, as the American case above shows, so CHF can
    // only come from the library's settings.
    settings->setSCurrency(u"CHF"_s);
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(install()->makeEnvResponse().currencyCode, u"CHF"_s);
}

TEST_F(PluginEnvTest, RouteAnswersCompactJsonAndTheEventIsPrettyPrinted)
{
    install();
    const std::shared_ptr<FakeRESTTask> task = request(u"GET"_s, u"/env"_s);
    ASSERT_EQ(task->status(), 200);
    EXPECT_FALSE(task->data().contains('\n'));
    const BridgeEnvResponse answered =
        BridgeEnvResponse::fromJson(ZqJsonParser::parse(task->data()).value_or(ZqJsonValue()));
    // Delivers whatever is still queued before counting. Exactly one script may exist, the one
    // from installing: answering the route must not send an event of its own.
    QCoreApplication::processEvents();
    ASSERT_EQ(evaluator.scripts.size(), 1);
    EXPECT_TRUE(evaluator.scripts.front().contains(u'\n'));
    // Both sides are parsed before they are compared, so the different whitespace of the two forms
    // does not matter.
    EXPECT_EQ(BridgeEnvResponse::fromJson(envEvents().front()), answered);
}

TEST_F(PluginEnvTest, OneEventPerRealSwitchBetweenLightAndDark)
{
    const std::shared_ptr<PluginEnv> plugin = install();
    ASSERT_EQ(envEvents().size(), 1u);
    ZqAppearanceObserver *observer = plugin->appearanceObserver();
    ASSERT_TRUE(observer);
    const QString appearance = u"org.freedesktop.appearance"_s;

    observer->portalSettingChanged(appearance, u"color-scheme"_s, QDBusVariant(1u));
    // The event may arrive after portalSettingChanged() has returned, so the test runs the event
    // loop until the total rises from 1 to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return envEvents().size() == 2; }, 5000));
    EXPECT_EQ(envEvents().back().value(u"appearanceMode"_s).toString(), u"dark"_s);

    // The same state again, and another setting, send nothing.
    observer->portalSettingChanged(appearance, u"color-scheme"_s, QDBusVariant(1u));
    observer->portalSettingChanged(appearance, u"accent-color"_s, QDBusVariant(2u));
    // That nothing is sent can only be seen by giving a late event time to arrive; without this
    // wait the unchanged count would prove little.
    QTest::qWait(300);
    EXPECT_EQ(envEvents().size(), 2u);

    observer->portalSettingChanged(appearance, u"color-scheme"_s, QDBusVariant(2u));
    ASSERT_TRUE(QTest::qWaitFor([&] { return envEvents().size() == 3; }, 5000));
    EXPECT_EQ(envEvents().back().value(u"appearanceMode"_s).toString(), u"light"_s);
}

TEST_F(PluginEnvTest, ShortTimeWithAmOrPmIsATwelveHourClock)
{
    // Two English locales with opposite answers show that the language does not decide; the
    // region's short time format does.
    EXPECT_FALSE(PluginEnv::detectUses24HourClock(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_TRUE(PluginEnv::detectUses24HourClock(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_TRUE(PluginEnv::detectUses24HourClock(QLocale(QLocale::German, QLocale::Germany)));
}
