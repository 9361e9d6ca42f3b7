// SPDX-License-Identifier: AGPL-3.0-or-later
// The typed accessors of the record classes are written by hand; the model file says what is stored. This
// test reads both, so that neither can change without the other: every attribute of an entity has one
// getter and one setter in its class's header, of the getter kind that matches its type, and no accessor
// names a key the entity does not store.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace
{

const QString projectRoot = QStringLiteral(DK_FIXTURES_DIR "/../..");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The getter of each attribute type.
const QMap<QString, QString> getterOfType = {
    {QStringLiteral("text"), QStringLiteral("textValue")},
    {QStringLiteral("boolean"), QStringLiteral("flagValue")},
    {QStringLiteral("optionalBoolean"), QStringLiteral("optionalFlagValue")},
    {QStringLiteral("date"), QStringLiteral("dateValue")},
    {QStringLiteral("data"), QStringLiteral("dataValue")},
    {QStringLiteral("decimal"), QStringLiteral("decimalValue")},
    {QStringLiteral("number"), QStringLiteral("numberValue")},
    {QStringLiteral("integer16"), QStringLiteral("int16Value")},
    {QStringLiteral("integer64"), QStringLiteral("int64Value")},
    {QStringLiteral("float32"), QStringLiteral("float32Value")},
};

TEST(SchemaAccessorsTest, EveryStoredAttributeHasItsGetterAndSetterAndNothingElseIsAccessed)
{
    const QJsonDocument model =
        QJsonDocument::fromJson(readAll(projectRoot + QStringLiteral("/resources/model/model.json")));
    const QJsonArray entities = model.object().value(QStringLiteral("entities")).toArray();
    ASSERT_FALSE(entities.isEmpty());
    const QRegularExpression getter(QStringLiteral(R"re(\b(\w+Value)\(attributeKey<u"(\w+)">\(\))re"));
    const QRegularExpression setter(QStringLiteral(R"re(\bsetAttribute\(QStringLiteral\("(\w+)"\))re"));
    int attributes = 0;
    for (const QJsonValue &entityValue : entities) {
        const QJsonObject entity = entityValue.toObject();
        const QString name = entity.value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        const QString header =
            QString::fromUtf8(readAll(projectRoot + QStringLiteral("/src/model/%1.h").arg(name)));
        ASSERT_FALSE(header.isEmpty()) << "each entity has a class of its name";

        QMap<QString, QString> stored; // key -> type
        for (const QJsonValue &attribute : entity.value(QStringLiteral("attributes")).toArray())
            stored.insert(attribute[QStringLiteral("name")].toString(),
                          attribute[QStringLiteral("type")].toString());
        attributes += int(stored.size());

        QMap<QString, QStringList> getters; // key -> getter kinds used
        for (const QRegularExpressionMatch &match : getter.globalMatch(header))
            getters[match.captured(2)].append(match.captured(1));
        QMap<QString, int> setters;
        for (const QRegularExpressionMatch &match : setter.globalMatch(header))
            ++setters[match.captured(1)];

        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(getterOfType.contains(it.value()))
                << "a type without getter: " << it.value().toStdString();
            EXPECT_EQ(getters.value(it.key()), QStringList{getterOfType.value(it.value())});
            EXPECT_EQ(setters.value(it.key()), 1);
        }
        for (auto it = getters.cbegin(); it != getters.cend(); ++it)
            EXPECT_TRUE(stored.contains(it.key()))
                << "getter of a key not stored: " << it.key().toStdString();
        for (auto it = setters.cbegin(); it != setters.cend(); ++it)
            EXPECT_TRUE(stored.contains(it.key()))
                << "setter of a key not stored: " << it.key().toStdString();
    }
    EXPECT_GT(attributes, 100) << "the model file was read";
}

} // namespace
