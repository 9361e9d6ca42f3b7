// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/appearance/ZqAppearance.h"

#include "platform/appearance/ZqAppearanceObserver.h"
#include "support/ZqLogRecorder.h"

#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Sets the portal's preference for one test and forgets it at the end.
struct PortalScope {
    explicit PortalScope(std::optional<uint> scheme) { zqSetPortalColorScheme(scheme); }

    // Clears the preference even when a failed ASSERT leaves the test early. It sets no preference
    // instead of restoring an earlier one, so scopes must not be nested.
    ~PortalScope() { zqSetPortalColorScheme(std::nullopt); }
};

// Calls the observer directly with the portal's namespace, key and wrapped value, so no D-Bus
// signal is needed.
void switchTo(ZqAppearanceObserver &observer, uint scheme)
{
    observer.portalSettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(scheme));
}

} // namespace

TEST(ZqAppearanceTest, CssTextIsHexForOpaqueAndRgbaForTranslucentColours)
{
    EXPECT_EQ(ZqSystemColors::cssColor(QColor(255, 255, 255)), u"#ffffff"_s);
    EXPECT_EQ(ZqSystemColors::cssColor(QColor(1, 2, 171)), u"#0102ab"_s);
    EXPECT_EQ(ZqSystemColors::cssColor(QColor::fromRgbF(0, 0, 0, 0.5f)), u"rgba(0, 0, 0, 0.500)"_s);
    // Half of 255 is 127.5, expected here as 128, while the alpha keeps three decimals.
    EXPECT_EQ(ZqSystemColors::cssColor(QColor::fromRgbF(1, 0.5f, 0, 0.25f)), u"rgba(255, 128, 0, 0.250)"_s);
    EXPECT_FALSE(ZqSystemColors::cssColor(QColor()));
}

TEST(ZqAppearanceTest, DictionaryHoldsEveryNameForBothLooks)
{
    // An ASSERT, since front() and back() below need a list that is not empty.
    ASSERT_EQ(ZqSystemColors::colorNames().size(), 67);
    EXPECT_EQ(ZqSystemColors::colorNames().front(), u"black"_s);
    EXPECT_EQ(ZqSystemColors::colorNames().back(), u"yellow"_s);
    const QMap<QString, QString> light = ZqSystemColors::currentColorsDict(false);
    const QMap<QString, QString> dark = ZqSystemColors::currentColorsDict(true);
    EXPECT_EQ(light.size(), 67);
    EXPECT_EQ(dark.size(), 67);
    EXPECT_EQ(light.value(u"clear"_s), u"rgba(0, 0, 0, 0.000)"_s);
    // The window and the text swap their lightness between the looks.
    EXPECT_GT(QColor(light.value(u"windowBackground"_s)).lightness(), 128);
    // QColor reads the hex form but not rgba() text, which would give an invalid, black colour.
    // These comparisons therefore rely on both names being opaque.
    EXPECT_LT(QColor(dark.value(u"windowBackground"_s)).lightness(), 128);
    EXPECT_LT(QColor(light.value(u"label"_s)).lightness(), 128);
    EXPECT_GT(QColor(dark.value(u"label"_s)).lightness(), 128);
    EXPECT_FALSE(ZqSystemColors::namedColor(u"noSuchColor"_s, false));
}

TEST(ZqAppearanceTest, PortalPreferenceDecidesElseThePalette)
{
    {
        const PortalScope dark(1u);
        EXPECT_TRUE(isDarkAppearance());
        EXPECT_EQ(appearanceModeName(), u"dark"_s);
    }
    {
        const PortalScope light(2u);
        EXPECT_FALSE(isDarkAppearance());
    }
    const PortalScope none(0u);
    // The expectation comes from the running palette, so the test holds on a light or a dark
    // desktop.
    EXPECT_EQ(isDarkAppearance(), QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
}

TEST(ZqAppearanceTest, ObserverCallsOncePerSwitchAfterAPause)
{
    // Starting light makes the first switch to 2 no change. Of the sequence 2, 1, 1, 2 just the
    // second and fourth count, giving true, then false.
    const PortalScope light(2u);
    std::vector<bool> calls;
    ZqAppearanceObserver observer([&](bool isDark, const QMap<QString, QString> &colors) {
        calls.push_back(isDark);
        EXPECT_EQ(colors.size(), 67);
    });
    switchTo(observer, 2u);
    switchTo(observer, 1u);
    switchTo(observer, 1u);
    switchTo(observer, 2u);
    // No event loop has run since the switches, so a call made at once would show here.
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 5000));
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // Leaves time for a surplus call to arrive after the two expected ones.
    QTest::qWait(200);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(ZqAppearanceTest, ReleasedObserverNeverCalls)
{
    const PortalScope light(2u);
    int calls = 0;
    {
        ZqAppearanceObserver observer([&](bool, const QMap<QString, QString> &) { ++calls; });
        // The observer is destroyed with this switch still waiting. The wait below runs the event
        // loop, where a call left behind would raise the counter.
        switchTo(observer, 1u);
    }
    QTest::qWait(300);
    EXPECT_EQ(calls, 0);
}
