// SPDX-License-Identifier: AGPL-3.0-or-later
// Writing and reading a sync-change journal: one JSON record per line, about 10 MB in all.

#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// A lower bound: journal() stops after the record that reaches it, so the text ends a little past
// 10,485,760 bytes.
constexpr qsizetype targetBytes = 10 * 1024 * 1024;

QString randomUid(std::mt19937 &random)
{
    // The array also holds a closing zero byte; taking the draw modulo 32 keeps the index off it.
    static constexpr char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    QString uid(26, Qt::Uninitialized);
    for (QChar &c : uid)
        c = QLatin1Char(alphabet[random() % 32]);
    return uid;
}

ZqJsonValue changeRecord(std::mt19937 &random)
{
    static const QString fields[] = {u"gross"_s, u"net"_s, u"title"_s, u"date"_s, u"tags"_s, u"hide"_s};
    const QString &field = fields[random() % std::size(fields)];
    ZqJsonValue value;
    const unsigned cents = random() % 100000;
    // Padding the cents to two digits keeps the value right: 705 gives "7.05", not "7.5".
    const QString amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    switch (random() % 5) {
    case 0:
        value = amount; // amounts travel as text or as exact number text
        break;
    case 1:
        // Dereferenced without a test because amount is always digits, a point and two digits,
        // which is a valid JSON number.
        value = *ZqJsonValue::fromNumberText(amount);
        break;
    case 2:
        value = static_cast<long long>(20240000 + random() % 10000);
        break;
    case 3:
        // The quotes need escaping and the other letters take several bytes in UTF-8, so both
        // directions leave the plain ASCII path.
        value = QString(u"Caf\u00e9 \"M\u00fcller\" \u2013 Rechnung "_s + QString::number(random() % 1000));
        break;
    default:
        value = bool(random() % 2);
        break;
    }
    return ZqJsonValue::Object{
        {u"_id"_s, randomUid(random)},
        {u"_type"_s, u"doc"_s},
        {u"field"_s, field},
        {u"value"_s, value},
        {u"updated"_s, 1734567890.123 + double(random() % 1000000) / 1000.0},
        {u"_deleted"_s, false},
        {u"machine"_s, randomUid(random)},
    };
}

// records[i] is the value written as line i of text; parseLines relies on the two having the same
// count.
struct Journal {
    std::vector<ZqJsonValue> records;
    QByteArray text;
};

// Built on the first call and shared by all the benchmarks, which call it before their timed loop.
const Journal &journal()
{
    static const Journal built = [] {
        Journal j;
        // The fixed seed yields the same journal in every run, so rates can be compared.
        std::mt19937 random(7);
        while (j.text.size() < targetBytes) {
            j.records.push_back(changeRecord(random));
            j.text += zqJSONStringUtf8(j.records.back(), true);
            j.text += '\n';
        }
        return j;
    }();
    return built;
}

// Call it after the timed loop, when the iteration count is final. MB here means 1,000,000 bytes.
void reportRate(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB/s"] =
        benchmark::Counter(double(state.iterations()) * double(bytes) / 1e6, benchmark::Counter::kIsRate);
}

void BM_WriteJsonLines(benchmark::State &state)
{
    const Journal &j = journal();
    for (auto _ : state) {
        QByteArray out;
        // Reserving the known size keeps regrowth of the buffer out of the measurement.
        out.reserve(j.text.size());
        for (const ZqJsonValue &record : j.records) {
            out += zqJSONStringUtf8(record, true);
            out += '\n';
        }
        benchmark::DoNotOptimize(out.data());
    }
    reportRate(state, j.text.size());
}

void parseLines(benchmark::State &state, ZqJsonParser::Syntax syntax)
{
    const Journal &j = journal();
    for (auto _ : state) {
        qsizetype start = 0;
        size_t count = 0;
        while (start < j.text.size()) {
            // Every line ends in '\n', so a match is always found. For "ab\ncd\n" the first slice
            // is 0 to 2 and the next starts at 3.
            const qsizetype end = j.text.indexOf('\n', start);
            std::optional<ZqJsonValue> record =
                ZqJsonParser::parse(QByteArrayView(j.text).sliced(start, end - start), syntax);
            if (!record) {
                state.SkipWithError("a line did not parse");
                return;
            }
            benchmark::DoNotOptimize(record);
            ++count;
            start = end + 1;
        }
        if (count != j.records.size())
            state.SkipWithError("wrong number of lines");
    }
    reportRate(state, j.text.size());
}

void BM_ParseJsonLinesStrict(benchmark::State &state)
{
    parseLines(state, ZqJsonParser::Syntax::strict);
}

// Reads the same text as the strict run, so the difference is the cost of the syntax.
void BM_ParseJsonLinesJson5(benchmark::State &state)
{
    parseLines(state, ZqJsonParser::Syntax::json5);
}

} // namespace

BENCHMARK(BM_WriteJsonLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonLinesStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonLinesJson5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
