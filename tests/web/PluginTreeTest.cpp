// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginTree.h"

#include "FakeScriptEvaluator.h"
#include "FakeVueWebContext.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "model/DatePredicates.h"
#include "platform/store/Predicate.h"
#include "web/WebViewBridge.h"
#include "web/ZqPluginManager.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Sends selectTreeItem messages through a bridge and checks which notification the tree plug-in
// posts: one that selects a node or one that filters the list. The Option key is a function handed
// to the plug-in, so both outcomes can be tested without a keyboard. Observers on the shared
// notification center copy what arrives into Posted records. They are removed as soon as the
// message has been sent, so the plug-in has to post before receiveMessage() returns.
struct Posted {
    QString name;
    QVariant object;
    QVariant predicate;
};

// A tree plug-in on a bridge whose page is the web app's, with the Option key as the test sets it.
struct TreeFixture {
    explicit TreeFixture(bool optionDown)
    {
        context.bridge = &bridge;
        // The lambda copies optionDown, because the plug-in asks for the key long after the
        // constructor's parameter is gone.
        plugins.setupPlugin(std::make_shared<PluginTree>(&context, [optionDown] { return optionDown; }));
    }

    void send(const char *value)
    {
        bridge.receiveMessage(
            u"zqAppInterface"_s,
            ZqJsonValue::Object{{u"name"_s, u"selectTreeItem"_s}, {u"value"_s, QString::fromUtf8(value)}},
            QUrl(u"app-http://localhost/index.html"_s));
    }

    FakeEvaluator evaluator;
    WebViewBridge bridge{&evaluator, [](const QUrl &) { return true; }, nullptr};
    FakeVueWebContext context;
    ZqPluginManager plugins;
};

struct TreeCase {
    const char *name;
    const char *value;
    // The key as the application sees it, independent of the "alt" field in the value. The two
    // category cases set them to opposite values, and the outcome follows this one.
    bool optionDown;
    const char *expectedNotification;
    // Without a filter the case expects a node selection, and the posted object is compared with
    // the id instead.
    std::optional<Predicate> expectedFilter;
};

} // namespace

TEST(PluginTreeTest, SelectsTheNodeOrFiltersTheListWithTheOptionKey)
{
    // A filter needs both the Option key and a known type in its exact spelling: "Category" with a
    // capital only selects the node. For notpaid the id plays no part in the predicate.
    const TreeCase cases[] = {
        {"NoType", R"({"id":"n1","alt":false})", true, "zq_shouldSelectTreeNode", std::nullopt},
        {"CategoryWithOption",
         R"({"id":"c1","type":"category","alt":false})",
         true,
         "zq_shouldSelectFilter",
         Predicate::fromFormat(u"category == %@"_s, {PredicateArgument(u"c1"_s)})},
        {"CategoryWithoutOption",
         R"({"id":"c1","type":"category","alt":true})",
         false,
         "zq_shouldSelectTreeNode",
         std::nullopt},
        {"OtherCase",
         R"({"id":"c1","type":"Category","alt":false})",
         true,
         "zq_shouldSelectTreeNode",
         std::nullopt},
        {"Contacts",
         R"({"id":"k1","type":"contacts","alt":false})",
         true,
         "zq_shouldSelectFilter",
         Predicate::fromFormat(u"contact == %@"_s, {PredicateArgument(u"k1"_s)})},
        {"Tag",
         R"({"id":"t1","type":"tag","alt":false})",
         true,
         "zq_shouldSelectFilter",
         zqTagContains(u"t1"_s)},
        {"NotPaid",
         R"({"id":"whatever","type":"notpaid","alt":false})",
         true,
         "zq_shouldSelectFilter",
         Predicate::fromFormat(u"(paymentDate == nil AND doctype == nil)"_s)},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture tree(c.optionDown);

        std::vector<Posted> posted;
        ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
        // Both observers fill the same list, so a size of one also shows that the two
        // notifications were not posted together.
        const auto record = [&](const ZqNotification &n) {
            posted.push_back({n.name, n.userInfo.value(u"object"_s), n.userInfo.value(u"predicate"_s)});
        };
        const auto node = center.addObserver(zq_shouldSelectTreeNode, nullptr, nullptr, record);
        const auto filter = center.addObserver(zq_shouldSelectFilter, nullptr, nullptr, record);
        tree.send(c.value);
        // Removed before the assertions: a failing ASSERT leaves the test at once, and an observer
        // left behind would refer to local variables that no longer exist.
        center.removeObserver(node);
        center.removeObserver(filter);

        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted.front().name, QString::fromLatin1(c.expectedNotification));
        if (c.expectedFilter) {
            // The type is checked first because QVariant::value() returns a default-constructed
            // Predicate when it holds something else, which would hide the real mistake.
            ASSERT_EQ(posted.front().predicate.metaType(), QMetaType::fromType<Predicate>());
            EXPECT_EQ(posted.front().predicate.value<Predicate>().description(),
                      c.expectedFilter->description());
        } else {
            // The expected id is read from the JSON that was sent, so the table need not repeat
            // it.
            const QString expectedId =
                ZqJsonParser::parse(QByteArray(c.value)).value().value(u"id"_s).toString();
            EXPECT_EQ(posted.front().object.toString(), expectedId);
        }
    }
}

TEST(PluginTreeTest, ValueThatIsNoRecordPostsNothing)
{
    TreeFixture tree(true);
    int posts = 0;
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    const auto token =
        center.addObserver(zq_shouldSelectTreeNode, nullptr, nullptr, [&](const ZqNotification &) {
            ++posts;
        });
    // Three different ways of being no record: an object without an id, text that is not JSON, and
    // JSON that is an array.
    for (const char *value : {R"({"type":"category"})", "not json", R"([1,2])"})
        tree.send(value);
    center.removeObserver(token);
    EXPECT_EQ(posts, 0);
}
