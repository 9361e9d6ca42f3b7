// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFSqueezeMode.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Squeeze modes are checked on their way from JSON to objects and back, as single modes through
// decode and encode and as whole lists through presetsFromDefinitions. A single malformed mode is
// not decoded, and one bad entry refuses its whole list, while numbers out of range are pulled
// back into it. The built-in presets and the lookup by id are tested as well. This helper gives an
// empty object for text that does not parse and reports nothing, so the literals passed to it must
// be well-formed JSON.
QJsonObject coded(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Shared by the round trip and the list test. It must hold exactly the keys that encode writes,
// and its dpi and quality lie inside the ranges applied to lists.
const char *validMode =
    R"({"id":"mine","title":"Mine","dpi":200,"quality":60,"colors":"graytones","method":"original"})";

} // namespace

TEST(SmartPDFSqueezeModeTest, DecodesAndEncodesItsSixKeys)
{
    const auto mode = SmartPDFSqueezeMode::decode(coded(validMode));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->id(), u"mine"_s);
    EXPECT_EQ(mode->title(), u"Mine"_s);
    EXPECT_EQ(mode->dpi(), 200);
    EXPECT_EQ(mode->quality(), 60);
    EXPECT_EQ(mode->colors(), SmartPDFSqueezeColors::graytones);
    EXPECT_EQ(mode->method(), SmartPDFSqueezeMethod::original);
    // QJsonObject equality ignores the order of keys but not a missing or extra one, so this also
    // fails if encode adds a key.
    EXPECT_EQ(mode->encode(), coded(validMode));
}

TEST(SmartPDFSqueezeModeTest, AMalformedModeIsNotDecoded)
{
    // In order: an unknown color name, no method, a dpi given as a string, a fractional dpi, a dpi
    // beyond the range of int, and a numeric id together with a method in the wrong case.
    for (const char *json : {
             R"({"id":"a","title":"A","dpi":200,"quality":60,"colors":"grey","method":"best"})",
             R"({"id":"a","title":"A","dpi":200,"quality":60,"colors":"colors"})",
             R"({"id":"a","title":"A","dpi":"200","quality":60,"colors":"colors","method":"best"})",
             R"({"id":"a","title":"A","dpi":200.5,"quality":60,"colors":"colors","method":"best"})",
             R"({"id":"a","title":"A","dpi":1e12,"quality":60,"colors":"colors","method":"best"})",
             R"({"id":1,"title":"A","dpi":200,"quality":60,"colors":"colors","method":"Best"})",
         }) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(SmartPDFSqueezeMode::decode(coded(json)));
    }
}

TEST(SmartPDFSqueezeModeTest, ModesAreEqualByIdAlone)
{
    const SmartPDFSqueezeMode a(u"medium"_s,
                                u"A"_s,
                                144,
                                50,
                                SmartPDFSqueezeColors::colors,
                                SmartPDFSqueezeMethod::best);
    const SmartPDFSqueezeMode b(u"medium"_s,
                                u"B"_s,
                                300,
                                10,
                                SmartPDFSqueezeColors::graytones,
                                SmartPDFSqueezeMethod::original);
    // This mode repeats the first in everything but the id, while the second shares nothing with
    // the first except the id. Together they show that no other field takes part in the
    // comparison.
    const SmartPDFSqueezeMode c(u"low"_s,
                                u"A"_s,
                                144,
                                50,
                                SmartPDFSqueezeColors::colors,
                                SmartPDFSqueezeMethod::best);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

TEST(SmartPDFSqueezeModeTest, TheBuiltInPresetsAndTheLookupById)
{
    const auto presets = SmartPDFSqueezeMode::builtInPresets();
    ASSERT_EQ(presets.size(), 3);
    // The order counts, since the loop compares by index: the strongest compression comes first,
    // and dpi and quality rise from there.
    const std::tuple<const char *, const char *, int, int> expected[] = {
        {"strong", "Strong Compression", 72, 25},
        {"medium", "Medium Compression", 144, 50},
        {"low", "Low Compression", 300, 75},
    };
    for (int i = 0; i < 3; ++i) {
        const auto &[id, title, dpi, quality] = expected[i];
        SCOPED_TRACE(id);
        EXPECT_EQ(presets[i]->id(), QString::fromLatin1(id));
        EXPECT_EQ(presets[i]->title(), QString::fromLatin1(title));
        EXPECT_EQ(presets[i]->dpi(), dpi);
        EXPECT_EQ(presets[i]->quality(), quality);
        EXPECT_EQ(presets[i]->colors(), SmartPDFSqueezeColors::colors);
        EXPECT_EQ(presets[i]->method(), SmartPDFSqueezeMethod::best);
    }
    // mode() is static and searches the list installed here, so this call has to come before the
    // lookups.
    SmartPDFSqueezeMode::setPresets(presets);
    EXPECT_EQ(SmartPDFSqueezeMode::mode(u"medium"_s), presets[1]); // the very object
    // Ids are compared with their case, and a null id finds nothing.
    EXPECT_FALSE(SmartPDFSqueezeMode::mode(u"Medium"_s));
    EXPECT_FALSE(SmartPDFSqueezeMode::mode(QString()));
}

TEST(SmartPDFSqueezeModeTest, PresetsFromTheSettingsAreHeldToTheirRanges)
{
    const auto modes = SmartPDFSqueezeMode::presetsFromDefinitions(R"([
        {"id":"tiny","title":"T","dpi":1,"quality":0,"colors":"colors","method":"best"},
        {"id":"huge","title":"H","dpi":100000,"quality":1000,"colors":"colors","method":"best"},
        {"id":"edge","title":"E","dpi":36,"quality":100,"colors":"colors","method":"best"},
        {"id":"mid","title":"M","dpi":200,"quality":60,"colors":"blackAndWhite","method":"best"}])");
    ASSERT_TRUE(modes);
    ASSERT_EQ(modes->size(), 4);
    // The dpi is held to 36 to 600 and the quality to 1 to 100. So 1 and 0 become 36 and 1, and
    // 100000 and 1000 become 600 and 100. The last two modes, one of them right on two limits,
    // come through unchanged.
    const std::pair<int, int> expected[] = {{36, 1}, {600, 100}, {36, 100}, {200, 60}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(modes->at(i)->dpi(), expected[i].first);
        EXPECT_EQ(modes->at(i)->quality(), expected[i].second);
    }
}

TEST(SmartPDFSqueezeModeTest, AMalformedListFromTheSettingsIsRefused)
{
    // This is the control: a list of just the valid mode is accepted, so the longer lists below
    // are refused because of what was added to it.
    const QByteArray good = QByteArray("[") + validMode + "]";
    EXPECT_TRUE(SmartPDFSqueezeMode::presetsFromDefinitions(good));
    // An empty array counts as malformed, and so does an object in place of the array. In the last
    // two, a valid first mode does not save the list. The outer QByteArray gives the elements one
    // common type, which the braced list needs even where + yields a string builder.
    for (const QByteArray &json : {QByteArray("[]"),
                                   QByteArray("{}"),
                                   QByteArray("not json"),
                                   QByteArray(QByteArray("[") + validMode + ", 5]"),
                                   QByteArray(QByteArray("[") + validMode + R"(, {"id":"x"}])")}) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_FALSE(SmartPDFSqueezeMode::presetsFromDefinitions(json));
    }
}
