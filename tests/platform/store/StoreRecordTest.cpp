// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/StoreRecord.h"

#include "StoreTestModel.h"
#include "platform/store/LazyValueSourcePrivate.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Checks how a StoreRecord takes, converts, keeps and gives back the values of the attributes that
// a model describes. Values go in through setValue, replaceValue or setLoadedValue and come out
// through value or the readers of one kind, textAt, decimalAt and dateAt; refusals must surface as
// StoreError. Most tests use entities of the shipped model, while two build a 70-attribute entity
// from JSON to reach positions beyond 64. Large values are left unloaded with a CountingSource,
// whose counter shows when a read really went to the source. Each test builds its own records, so
// no state passes between them.
TEST(StoreRecordTest, NewRecordHasTheModelDefaults)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    const StoreRecord settings(model, model->requireEntity(u"SettingsSchema"_s));
    EXPECT_EQ(settings.primaryKey(), 0);
    EXPECT_EQ(settings.value(u"title"_s), StoreValue(QString()));
    EXPECT_EQ(settings.value(u"deleted_"_s), StoreValue(false));
    EXPECT_EQ(settings.value(u"sExchangeRate"_s), StoreValue(true));
    EXPECT_EQ(settings.value(u"sShowTitle"_s), StoreValue(false));
    EXPECT_TRUE(settings.value(u"uid"_s).isNull());
}

// Reading and writing go through the same expectations, so both paths must throw the same case
// with the same detail text. hasKey is the way to ask about a key without an exception.
TEST(StoreRecordTest, UnknownKeyIsReportedWithEntityAndKey)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord tag(model, model->requireEntity(u"TagSchema"_s));
    EXPECT_FALSE(tag.hasKey(u"gross"_s));
    for (const bool write : {false, true}) {
        try {
            if (write)
                tag.setValue(u"gross"_s, dec("1"));
            else
                tag.value(u"gross"_s);
            // ADD_FAILURE does not leave the test as FAIL would, so the write round still runs
            // when the read round fails.
            ADD_FAILURE() << "unknown key accepted";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::unknownKey);
            EXPECT_EQ(error.detail(), u"Key 'gross' is not supported by entity 'TagSchema'"_s);
        }
    }
}

// One row of the conversion table: value goes into setValue under key, and stored is what must
// read back. When accepted is false, stored is not looked at.
struct SetCase {
    const char *name;
    const char *key;
    StoreValue value;
    StoreValue stored; // nil with `accepted` false: refused
    bool accepted;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoreRecordSetTest : public testing::TestWithParam<SetCase>
{
};

// Accepted values are compared after conversion. Refused ones must throw badValue and leave the
// attribute as it was.
TEST_P(StoreRecordSetTest, ConvertsOrRefusesTheValue)
{
    const SetCase &c = GetParam();
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord record(model, model->requireEntity(u"DocumentSchema"_s));
    const QString key = QString::fromLatin1(c.key);
    // Taken before the attempt, so that a refusal can be told from a partial write: the attribute
    // still has to hold this default afterwards.
    const StoreValue before = record.value(key);
    if (c.accepted) {
        record.setValue(key, c.value);
        EXPECT_EQ(record.value(key), c.stored);
    } else {
        try {
            record.setValue(key, c.value);
            FAIL() << "value accepted";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::badValue);
            // This bites for DecimalRefusesText, whose value is "secret 12"; the other refused
            // values do not contain the word.
            EXPECT_FALSE(error.detail().contains(u"secret"_s)); // texts never reach the message
        }
        EXPECT_EQ(record.value(key), before);
    }
}

// The rows fix the conversion at the edges of each type. The double 0.1 becomes the decimal 0.1,
// from its shortest text, and not the long binary expansion 0.1000000000000000055...; 1 becomes
// true but 2 is refused; the decimal 333 in a number attribute comes back as the integer 333. Nil
// is accepted by title and deleted_ but refused by credit. The lambda turns each name into a test
// name suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Values,
    StoreRecordSetTest,
    testing::Values(SetCase{"TextTakesText", "title", u"x"_s, u"x"_s, true},
                    SetCase{"TextTakesNil", "title", StoreValue(), StoreValue(), true},
                    SetCase{"TextRefusesNumber", "title", 12, {}, false},
                    SetCase{"DecimalTakesInteger", "gross", 12, dec("12"), true},
                    SetCase{"DecimalTakesDoubleByShortestText", "gross", 0.1, dec("0.1"), true},
                    SetCase{"DecimalRefusesText", "gross", u"secret 12"_s, {}, false},
                    SetCase{"BooleanTakesOne", "credit", 1, true, true},
                    SetCase{"BooleanRefusesTwo", "credit", 2, {}, false},
                    SetCase{"ScalarRefusesNil", "credit", StoreValue(), {}, false},
                    SetCase{"OptionalBooleanTakesNil", "deleted_", StoreValue(), StoreValue(), true},
                    SetCase{"DateRefusesText", "date", u"2024-01-01"_s, {}, false},
                    SetCase{"NumberKeepsInteger", "statusCode", 333, 333, true},
                    SetCase{"NumberTakesWholeDecimalAsInteger", "statusCode", dec("333"), 333, true},
                    SetCase{"DataTakesBytes", "linksJson", QByteArray("[]"), QByteArray("[]"), true}),
    [](const auto &info) { return std::string(info.param.name); });

// qint64 and std::int64_t can be different C++ types of the same width (long long and long on
// 64-bit Linux), so construction from either must lead to the same kind. A bool must not slip into
// the integer kind, although C++ counts it as an integral type.
TEST(StoreRecordTest, IntegersOfEveryWidthAreOneKind)
{
    const qint64 qt = 5;
    const std::int64_t standard = 5;
    const short small = 5;
    EXPECT_EQ(StoreValue(qt), StoreValue(standard));
    EXPECT_EQ(StoreValue(small), StoreValue(5));
    EXPECT_EQ(StoreValue(qt).kind(), StoreValue::Kind::integer);
    EXPECT_EQ(StoreValue(true).kind(), StoreValue::Kind::boolean);
}

// 32767 is the largest signed 16-bit value and 32768 the first beyond it, so the pair pins the
// limit exactly. 1.5 is refused because of its fraction rather than rounded or cut.
TEST(StoreRecordTest, SixteenBitIntegerRefusesWhatDoesNotFit)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord contact(model, model->requireEntity(u"ContactSchema"_s));
    contact.setValue(u"dueDays"_s, 32767);
    EXPECT_EQ(contact.value(u"dueDays"_s), StoreValue(32767));
    EXPECT_THROW(contact.setValue(u"dueDays"_s, 32768), StoreError);
    EXPECT_THROW(contact.setValue(u"dueDays"_s, 1.5), StoreError);
}

TEST(StoreRecordTest, ValuesOfEveryKindReadBackAfterEachChange)
{
    // The record keeps only values that are not nil, in two lists by kind: each change, also one that
    // moves an attribute from one list to the other or back to nil, must read back exactly.
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord record(model, model->requireEntity(u"DocumentSchema"_s));
    // The steps run in order on one record, so each starts from what the previous ones left.
    // statusCode passes through integer, Boolean, double, decimal and nil; one date lies before
    // the epoch and another carries 123 milliseconds and a one-hour offset. The last step for a
    // key decides what the checks after the loop expect, so adding or reordering steps can change
    // those.
    const std::vector<std::pair<const char *, StoreValue>> steps = {
        {"statusCode", 333},
        {"statusCode", true},
        {"statusCode", -0.0},
        {"statusCode", dec("2.5")},
        {"statusCode", false},
        {"statusCode", std::numeric_limits<double>::quiet_NaN()},
        {"statusCode", StoreValue()},
        {"statusCode", std::numeric_limits<std::int64_t>::min()},
        {"date", utc(1969, 12, 31, 23, 59)},
        {"date", QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, QTimeZone(3600))},
        {"date", StoreValue()},
        {"gross", dec("-12.345")},
        {"gross", StoreValue()},
        {"title", u"T"_s},
        {"title", QString()},
        {"title", StoreValue()},
        {"linksJson", QByteArray("[1]")},
        {"credit", true},
        {"credit", false},
        {"deleted_", StoreValue()},
    };
    for (const auto &[key, value] : steps) {
        SCOPED_TRACE(std::string(key) + " = " + value.description().toStdString());
        const QString name = QString::fromLatin1(key);
        record.setValue(name, value);
        StoreValue expected;
        // The expected value is taken from coerceForAttribute, so this test is about keeping and
        // reading back; the conversion rules themselves are fixed by the SetCase table.
        ASSERT_TRUE(coerceForAttribute(*record.entity().attribute(name), value, expected));
        const StoreValue read = record.value(name);
        EXPECT_EQ(read.kind(), expected.kind());
        // Comparing bits is needed for two of the steps: NaN is not equal to itself, and -0.0
        // equals 0.0, so a lost sign would go unnoticed.
        if (read.kind() == StoreValue::Kind::real) {
            EXPECT_EQ(std::bit_cast<std::int64_t>(read.toDouble()),
                      std::bit_cast<std::int64_t>(expected.toDouble()));
        } else {
            EXPECT_EQ(read, expected);
        }
        // Dates come back in UTC but must name the same instant: 1'700'000'000'123 ms given at one
        // hour east still reads as 1'700'000'000'123 ms.
        if (read.kind() == StoreValue::Kind::date) {
            EXPECT_EQ(read.toDate().timeSpec(), Qt::UTC);
            EXPECT_EQ(read.toDate().toMSecsSinceEpoch(), value.toDate().toMSecsSinceEpoch());
        }
        // QString compares a null string equal to an empty one, so whether null survived has to be
        // asked separately.
        if (read.kind() == StoreValue::Kind::text) {
            EXPECT_EQ(read.toText().isNull(), value.toText().isNull());
        }
        // The readers of one kind read the same, a value of another kind as none.
        const int index = record.entity().attributeIndex(name);
        EXPECT_EQ(record.textAt(index), read.textOrNone());
        // A null result from textAt has two causes: the attribute holds another kind, or it holds
        // a text that is itself null.
        EXPECT_EQ(record.textAt(index).isNull(),
                  read.kind() != StoreValue::Kind::text || read.toText().isNull());
        EXPECT_EQ(record.decimalAt(index), read.decimalOrNone());
        // Integers also read as decimals, so the smallest 64-bit integer in statusCode yields a
        // value here, while Booleans and doubles yield none.
        EXPECT_EQ(record.decimalAt(index).has_value(),
                  read.kind() == StoreValue::Kind::decimal || read.kind() == StoreValue::Kind::integer);
        EXPECT_EQ(record.dateAt(index), read.dateOrNone());
        EXPECT_EQ(record.dateAt(index).isValid(), read.kind() == StoreValue::Kind::date);
    }
    // The other attributes kept their values through all of it.
    EXPECT_EQ(record.value(u"statusCode"_s), StoreValue(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(record.value(u"linksJson"_s), StoreValue(QByteArray("[1]")));
    EXPECT_EQ(record.value(u"credit"_s), StoreValue(false));
    EXPECT_TRUE(record.value(u"deleted_"_s).isNull());
    EXPECT_TRUE(record.value(u"uid"_s).isNull());
}

TEST(StoreRecordTest, DecimalsOfEveryRangeReadBackExactly)
{
    // Decimals are kept packed in 8-byte words: the full 38 digits, both signs and the exponent's ends
    // must come back as they went in, through a value and through a record.
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord record(model, model->requireEntity(u"DocumentSchema"_s));
    // 18446744073709551615 is 2^64 - 1, the largest number one 8-byte word can hold, and the next
    // entry is the first that needs more. The last entry has 20 digits before the point and 18
    // after, 38 in all, so digits and exponent are both in use.
    for (const char *text : {"0",
                             "-0.01",
                             "18446744073709551615",
                             "18446744073709551616",
                             "-99999999999999999999999999999999999999",
                             "1e127",
                             "-1e-128",
                             "12345678901234567890.123456789012345678"}) {
        SCOPED_TRACE(text);
        const Decimal decimal = dec(text);
        const StoreValue value(decimal);
        EXPECT_EQ(value.toDecimal(), decimal);
        // The text is compared too, so the written form has to survive as well as equality.
        EXPECT_EQ(value.toDecimal().toString(), decimal.toString());
        record.setValue(u"gross"_s, value);
        EXPECT_EQ(record.value(u"gross"_s).toDecimal(), decimal);
        EXPECT_EQ(record.value(u"gross"_s), value);
    }
    // These pairs differ in just one part: the sign in the first, and the place of the point in
    // the second, where the digits are 15 both times.
    EXPECT_NE(StoreValue(dec("1.5")), StoreValue(dec("-1.5")));
    EXPECT_NE(StoreValue(dec("1.5")), StoreValue(dec("15")));
}

TEST(StoreRecordTest, ValuesSetInAnyOrderReadBackInCopiesAndMoves)
{
    // Every attribute set from the last to the first, so that each value goes in front of the others,
    // then every second one that may be nil taken away again.
    QByteArray json = R"({"version": 1, "entities": [{"name": "Wide", "attributes": [)";
    // The position in this list is the attribute index modulo 7, and valueFor switches on the same
    // remainder; a change of order here must be made there too.
    const char *types[] = {"text", "integer64", "decimal", "data", "date", "optionalBoolean", "number"};
    for (int i = 0; i < 70; ++i)
        json += (i ? ", " : "") + QByteArray(R"({"name": "a)") + QByteArray::number(i) + R"(", "type": ")"
                + types[i % 7] + "\"}";
    json += "]}]}";
    const std::shared_ptr<const ModelDescription> model = ModelDescription::fromJson(json, u"test"_s);
    // Gives the same value for an index whenever it is called, so expectations can be worked out
    // again instead of stored. Index 1 gives 2^40, which does not fit in 32 bits; index 9 gives
    // -1.25 * 9 = -11.25; index 13 gives 6.5.
    const auto valueFor = [](int i) -> StoreValue {
        switch (i % 7) {
        case 0:
            return u"text %1"_s.arg(i);
        case 1:
            return std::int64_t{i} << 40;
        case 2:
            return dec("-1.25") * Decimal::fromInt64(i);
        case 3:
            return QByteArray::number(i);
        case 4:
            return utc(2000 + i, 1, 2);
        case 5:
            return i % 2 == 0;
        default:
            return i * 0.5;
        }
    };
    StoreRecord record(model, model->requireEntity(u"Wide"_s));
    for (int i = 69; i >= 0; --i)
        record.setValue(i, valueFor(i));
    // The copy is taken before the move and before any removal, so it must still show all 70
    // values after moved has lost some.
    const StoreRecord copy = record;
    StoreRecord moved = std::move(record);
    // Index 2 is even and a decimal, so it is taken away; index 8 is even too, but 8 % 7 is 1, an
    // integer64, so it stays.
    const auto takenAway = [](int i) { return i % 2 == 0 && i % 7 != 1; }; // an integer64 is never nil
    for (int i = 0; i < 70; ++i)
        if (takenAway(i))
            moved.setValue(i, StoreValue());
    for (int i = 0; i < 70; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy.value(i), valueFor(i));
        EXPECT_EQ(moved.value(i), takenAway(i) ? StoreValue() : valueFor(i));
    }
}

// Answers with the attribute name and primary key, such as "a69@7", so a wrong index or row shows
// in the value itself.
class CountingSource : public LazyValueSource
{
public:
    StoreValue loadValue(std::int64_t primaryKey,
                         const EntityDescription &entity,
                         int attributeIndex) const override
    {
        ++loads;
        return QString(entity.attributes()[static_cast<size_t>(attributeIndex)].name + u'@'
                       + QString::number(primaryKey));
    }

    // Mutable because loadValue is const and still has to count.
    mutable int loads = 0;
};

TEST(StoreRecordTest, LargeValuesLoadOnceAndCopiesAreIndependent)
{
    // Seventy attributes, so that large values lie both below and beyond the first 64.
    QByteArray json = R"({"version": 1, "entities": [{"name": "Wide", "attributes": [)";
    for (int i = 0; i < 70; ++i)
        json += (i ? ", " : "") + QByteArray(R"({"name": "a)") + QByteArray::number(i)
                + (i == 5 || i == 65 ? R"(", "type": "optionalBoolean")" : R"(", "type": "text")")
                + (i == 3 || i == 69 ? R"(, "loadsOnRead": true})" : "}");
    json += "]}]}";
    const std::shared_ptr<const ModelDescription> model = ModelDescription::fromJson(json, u"test"_s);
    const EntityDescription &wide = model->requireEntity(u"Wide"_s);
    const auto source = std::make_shared<CountingSource>();

    StoreRecord record(model, wide, StoreRecord::StoredRow{7});
    for (const int i : {3, 69})
        record.setUnloaded(i, source);
    record.setLoadedValue(68, u"kept"_s);
    record.setLoadedValue(5, true);
    record.setLoadedValue(65, true);
    record.setValue(65, false);
    // Asking isLoaded must not load anything; the count of 1 after the first read below depends on
    // that.
    for (const int i : {3, 69})
        EXPECT_FALSE(record.isLoaded(i)) << i;
    // An attribute that was never given a value counts as loaded and reads as nil; only those
    // marked with setUnloaded wait for the source.
    EXPECT_TRUE(record.isLoaded(4));
    EXPECT_TRUE(record.isLoaded(68));

    // Copied while 3 and 69 are both unloaded, so from here each record must load, or replace, its
    // own.
    StoreRecord copy = record;
    EXPECT_EQ(copy.value(69), StoreValue(u"a69@7"_s));
    EXPECT_EQ(source->loads, 1);
    EXPECT_FALSE(record.isLoaded(69)) << "loading into a copy leaves the original as it was";
    EXPECT_TRUE(copy.isLoaded(69));
    EXPECT_EQ(copy.value(69), StoreValue(u"a69@7"_s));
    EXPECT_EQ(source->loads, 1) << "a loaded value is kept";

    copy.setValue(3, u"mine"_s);
    EXPECT_TRUE(copy.isLoaded(3));
    EXPECT_EQ(copy.value(3), StoreValue(u"mine"_s));
    EXPECT_EQ(source->loads, 1) << "a value set over an unloaded one is never loaded";
    copy.setValue(68, StoreValue());
    EXPECT_EQ(record.value(68), StoreValue(u"kept"_s));
    EXPECT_TRUE(copy.value(68).isNull());
    copy.setValue(5, false);
    copy.setValue(65, StoreValue());
    EXPECT_EQ(record.value(5), StoreValue(true));
    EXPECT_EQ(record.value(65), StoreValue(false));
    EXPECT_EQ(copy.value(5), StoreValue(false));
    EXPECT_TRUE(copy.value(65).isNull());
    EXPECT_TRUE(copy.value(4).isNull());

    // The original never received what the copy loaded or set, so it fetches 3 and 69 itself and
    // the count goes from 1 to 3.
    EXPECT_EQ(record.value(3), StoreValue(u"a3@7"_s));
    EXPECT_EQ(record.value(69), StoreValue(u"a69@7"_s));
    EXPECT_EQ(source->loads, 3);
    EXPECT_TRUE(record.isLoaded(3));
    EXPECT_TRUE(record.value(0).isNull());

    // A reader of one kind loads a large value as value() does, once.
    StoreRecord typed(model, wide, StoreRecord::StoredRow{8});
    typed.setUnloaded(69, source);
    typed.setLoadedValue(5, true);
    EXPECT_EQ(typed.textAt(69), u"a69@8"_s);
    EXPECT_EQ(typed.textAt(69), u"a69@8"_s);
    EXPECT_EQ(source->loads, 4);
    EXPECT_TRUE(typed.textAt(5).isNull()) << "a Boolean is no text";
    EXPECT_FALSE(typed.decimalAt(5));
    EXPECT_TRUE(typed.textAt(4).isNull());
}

// Equal, and a double to the bit (so that -0.0 is not 0.0).
void expectSameValue(const StoreValue &actual, const StoreValue &expected)
{
    EXPECT_EQ(actual.kind(), expected.kind());
    // Both kinds must be real before the doubles are read; if they differ, the plain comparison
    // reports the two values.
    if (actual.kind() == StoreValue::Kind::real && expected.kind() == StoreValue::Kind::real) {
        EXPECT_EQ(std::bit_cast<std::int64_t>(actual.toDouble()),
                  std::bit_cast<std::int64_t>(expected.toDouble()));
    } else {
        EXPECT_EQ(actual, expected);
    }
}

// The value before is put in with setValue, then after is passed to replaceValue, whose result
// must equal changed.
struct ReplaceCase {
    const char *key;
    StoreValue before;
    StoreValue after;
    bool changed;
};

TEST(StoreRecordTest, ReplacingAValueLeavesTheOldOneAndTellsWhetherItChanged)
{
    // A change is judged on the value as the attribute holds it, as it reads back.
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The date row is unchanged because 01:00 at one hour east of UTC is midnight UTC, the same
    // instant. In the last row, 1 is converted to true before it is compared with the true already
    // held.
    const ReplaceCase cases[] = {
        {"title", u"Same"_s, u"Same"_s, false},
        {"title", u"Old"_s, u"New"_s, true},
        {"title", StoreValue(), u"New"_s, true},
        {"title", u"Old"_s, StoreValue(), true},
        {"gross", dec("2"), 2, false}, // an integer held as the same decimal
        {"gross", dec("2"), dec("2.5"), true},
        {"statusCode", 0.0, -0.0, false},
        {"statusCode", nan, nan, true}, // not equal to itself
        {"date", utc(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(1, 0), QTimeZone(3600)), false},
        {"credit", false, true, true},
        {"credit", true, 1, false},
    };
    for (const ReplaceCase &replace : cases) {
        const QString key = QString::fromLatin1(replace.key);
        SCOPED_TRACE(key.toStdString() + ": " + replace.before.description().toStdString() + " -> "
                     + replace.after.description().toStdString());
        StoreRecord record(model, model->requireEntity(u"DocumentSchema"_s));
        record.setValue(key, replace.before);
        // The old value is compared with what the record holds, not with the case's input, since
        // setValue may have converted it.
        const StoreValue held = record.value(key);
        const int index = record.entity().attributeIndex(key);
        StoreValue old;
        EXPECT_EQ(record.replaceValue(index, replace.after, old), replace.changed);
        expectSameValue(old, held);
        StoreValue expected;
        ASSERT_TRUE(coerceForAttribute(*record.entity().attribute(key), replace.after, expected));
        // For 0.0 replaced by -0.0 the call answers false, yet the record must read back -0.0 to
        // the bit: an unchanged result does not mean that the write may be skipped.
        expectSameValue(record.value(key), expected); // also when it compares equal
    }

    StoreRecord record(model, model->requireEntity(u"DocumentSchema"_s));
    // replaceValue refuses what setValue refuses: a number for a text attribute throws here just
    // as in the TextRefusesNumber case.
    EXPECT_THROW(
        {
            StoreValue old;
            record.replaceValue(record.entity().attributeIndex(u"title"_s), 5, old);
        },
        StoreError);
}

// Handing back the old value needs it to be loaded, so replaceValue costs one load where setValue
// over an unloaded value costs none.
TEST(StoreRecordTest, ReplacingALargeValueReadsTheOldOneFirst)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    const EntityDescription &entity = model->requireEntity(u"DocumentSchema"_s);
    const int content = entity.attributeIndex(u"content"_s);
    const auto source = std::make_shared<CountingSource>();
    StoreRecord record(model, entity, StoreRecord::StoredRow{9});
    record.setUnloaded(content, source);
    StoreValue old;
    EXPECT_TRUE(record.replaceValue(content, u"typed"_s, old));
    EXPECT_EQ(old, StoreValue(u"content@9"_s));
    EXPECT_EQ(source->loads, 1);
    EXPECT_EQ(record.value(content), StoreValue(u"typed"_s));
    // The record now holds "typed" itself, so the same text again is no change and the count stays
    // at 1.
    EXPECT_FALSE(record.replaceValue(content, u"typed"_s, old));
    EXPECT_EQ(source->loads, 1);
}

} // namespace
