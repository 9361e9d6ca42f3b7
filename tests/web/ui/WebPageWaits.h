// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <optional>

// The script's result in the page, once the page has answered.
inline QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    std::optional<QVariant> result;
    page.runJavaScript(script, [&](const QVariant &value) { result = value; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000)) << script.toStdString();
    return result.value_or(QVariant());
}

// Waits until the script gives the expected text.
inline bool waitForText(QWebEnginePage &page, const QString &script, const QString &expected)
{
    return QTest::qWaitFor([&] { return evaluate(page, script).toString() == expected; }, 15000);
}
