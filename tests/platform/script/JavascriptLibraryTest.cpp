// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptLibrary.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Evaluates short scripts with JavascriptLibrary and checks its three answers: loadError() holds
// the text of what the evaluation threw, hasFunction() is true only where a global object has a
// function under that name, and call() gives an empty optional when the function is missing or
// throws. The script's times reads this.factor, so 4 gives 12 only when the function is called
// with Lib as its this object.
TEST(JavascriptLibraryTest, CallsMethodsOfAGlobalObject)
{
    const JavascriptLibrary library(u"var Lib = { factor: 3, times: function (x) { return x * this.factor; },"
                                    u" fails: function () { throw 'no'; } };"_s,
                                    u"lib.js"_s);
    EXPECT_FALSE(library.loadError().has_value());
    EXPECT_TRUE(library.hasFunction(u"Lib"_s, u"times"_s));
    EXPECT_FALSE(library.hasFunction(u"Lib"_s, u"factor"_s));
    EXPECT_FALSE(library.hasFunction(u"Other"_s, u"times"_s));
    EXPECT_EQ(library.call(u"Lib"_s, u"times"_s, {4}), QVariant(12));
    // A thrown text is no answer, even though the engine hands it back like one.
    EXPECT_FALSE(library.call(u"Lib"_s, u"fails"_s, {}).has_value());
    EXPECT_FALSE(library.call(u"Lib"_s, u"missing"_s, {}).has_value());
}

TEST(JavascriptLibraryTest, ReportsWhatTheEvaluationThrew)
{
    EXPECT_TRUE(JavascriptLibrary(u"this is not javascript ((("_s, u"bad.js"_s)
                    .loadError()
                    ->startsWith(u"SyntaxError"_s));
    // The thrown value is a plain string here, not an Error object, and its text is still the load
    // error.
    EXPECT_EQ(JavascriptLibrary(u"throw 'stop';"_s, u"throws.js"_s).loadError(), u"stop"_s);
    // The script's value is an Error object that nobody threw, so it must not count as a failure.
    EXPECT_FALSE(JavascriptLibrary(u"new Error('only a value')"_s, u"value.js"_s).loadError().has_value());
}
