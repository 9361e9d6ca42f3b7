// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "FakeRESTTask.h"
#include "FakeScriptEvaluator.h"
#include "FakeVueWebContext.h"
#include "foundation/ZqJsonParser.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/AppRESTHandler.h"
#include "web/WebViewBridge.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

// An opened library, a context over it whose routes run on a real REST queue, and a bridge whose page has
// spoken, so that events reach the evaluator at once.
class PluginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = libraryFolder.openReady();
        ASSERT_TRUE(library);
        // A plain pointer into the library, to be used only while the library is open.
        moc = library->moc().get();
        context.library = library;
        context.bridge = &bridge;
        bridge.receiveMessage(QStringLiteral("zqAppInterface"),
                              ZqJsonValue::Object{{QStringLiteral("name"), QStringLiteral("hello")}},
                              QUrl(QStringLiteral("app-http://localhost:8080/index.html")));
    }

    void TearDown() override
    {
        // Requests stop before the library closes, so no route is still working on it.
        rest.stopAll();
        // When the assertion in SetUp() fails, GoogleTest skips the test body but still calls
        // TearDown(), so the library may be null here.
        if (library)
            library->close();
    }

    DocumentSchema document(const QString &title)
    {
        // The record is inserted but not saved; a test that needs it in the store has to save the
        // context itself.
        DocumentSchema record(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        record.setTitle(title);
        return record;
    }

    static QStringList ids(const QByteArray &json)
    {
        QStringList result;
        const ZqJsonValue records = ZqJsonParser::parse(json).value_or(ZqJsonValue());
        for (const ZqJsonValue &record : records.array())
            result << record.value(QStringLiteral("_id")).toString();
        return result;
    }

    // Runs the request through the routes and waits for its answer.
    std::shared_ptr<FakeRESTTask> request(const QString &method,
                                          const QString &path,
                                          const QUrlQuery &query = {},
                                          const char *body = nullptr)
    {
        // The routes are taken anew for each request, so plug-ins set up after SetUp() are reached
        // as well.
        rest.handler() = context.routes;
        QUrl url(QStringLiteral("app-rest://localhost") + path);
        url.setQuery(query);
        auto task = std::make_shared<FakeRESTTask>(url, method, body);
        rest.start(task);
        // Waiting runs the event loop. After 20 seconds a failure is recorded, but the task is
        // still returned, so the caller's own checks run on an unfinished answer.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> calls = task->calls();
                return !calls.empty() && (calls.back() == "finish" || calls.back() == "fail");
            },
            20000))
            << path.toStdString();
        return task;
    }

    // The events the bridge sent, as name and JSON value.
    std::vector<std::pair<QString, ZqJsonValue>> events()
    {
        QCoreApplication::processEvents();
        std::vector<std::pair<QString, ZqJsonValue>> result;
        for (const QString &script : evaluator.scripts) {
            // Takes a call such as f('updateEnv', {"a":1}) apart. The name lies between the first
            // two quotes, at 3 to 12; the value runs from 14, after the comma that follows the
            // name, to the last parenthesis at 22. Searching for the last one lets the value
            // contain parentheses itself.
            const qsizetype nameStart = script.indexOf(u'\'') + 1;
            const qsizetype nameEnd = script.indexOf(u'\'', nameStart);
            const qsizetype valueStart = script.indexOf(u',', nameEnd) + 1;
            const QString value = script.mid(valueStart, script.lastIndexOf(u')') - valueStart).trimmed();
            result.emplace_back(script.mid(nameStart, nameEnd - nameStart),
                                ZqJsonParser::parse(value.toUtf8()).value_or(ZqJsonValue()));
        }
        return result;
    }

    LibraryFixture libraryFolder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    ManagedObjectContext *moc = nullptr;
    FakeEvaluator evaluator;
    // The bridge keeps the evaluator's address, so the evaluator is declared before it and
    // destroyed after it. Only app-http origins are accepted, which the hello message in SetUp()
    // satisfies.
    WebViewBridge bridge{&evaluator,
                         [](const QUrl &origin) { return origin.scheme() == QStringLiteral("app-http"); },
                         nullptr};
    FakeVueWebContext context;
    AppRESTHandler rest;
};
