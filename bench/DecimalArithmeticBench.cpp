// SPDX-License-Identifier: AGPL-3.0-or-later
// What amounts cost: reading their texts (the store compares stored texts this way), summing, multiplying
// by a rate and dividing by a percentage base.
#include "foundation/Decimal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Yields the same texts on each call, so runs are comparable: i = 100 gives "3700.20". Starting
// the fraction at 10 keeps it two digits wide, from 10 to 99, without padding.
std::vector<QString> amountTexts(int count)
{
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(QString::number(i * 37 % 100000) + QLatin1Char('.') + QString::number(10 + i % 90));
    return texts;
}

std::vector<Decimal> amounts(int count)
{
    std::vector<Decimal> values;
    for (const QString &text : amountTexts(count))
        values.push_back(*Decimal::fromString(text));
    return values;
}

void parseAmounts(benchmark::State &state)
{
    const std::vector<QString> texts = amountTexts(1000);
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(Decimal::fromString(text));
    }
    // Turns the time into a rate per amount; the factor has to match the count passed to
    // amountTexts.
    state.SetItemsProcessed(state.iterations() * 1000);
}

void compareAmounts(benchmark::State &state)
{
    const std::vector<Decimal> values = amounts(1000);
    for (auto _ : state) {
        int less = 0;
        // Starts at 1 because each value is compared with its predecessor: 1000 values make the
        // 999 pairs counted below. The amounts rise steadily (0.10, 37.11, 74.12), so every
        // comparison is true.
        for (std::size_t i = 1; i < values.size(); ++i)
            less += values[i - 1] < values[i] ? 1 : 0;
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(state.iterations() * 999);
}

void sumAmounts(benchmark::State &state)
{
    const std::vector<Decimal> values = amounts(1000);
    for (auto _ : state) {
        // Starts afresh in each iteration, so the total does not grow with the number of
        // iterations.
        Decimal sum;
        for (const Decimal &value : values)
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void multiplyAndRound(benchmark::State &state)
{
    const std::vector<Decimal> values = amounts(1000);
    const Decimal rate = *Decimal::fromString(u"1.08345");
    for (auto _ : state) {
        for (const Decimal &value : values)
            benchmark::DoNotOptimize((value * rate).rounded(2, Decimal::Rounding::plain));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void divide(benchmark::State &state)
{
    const std::vector<Decimal> values = amounts(1000);
    // 119 is 7 * 17, so a quotient terminates only when the cents are a multiple of 119; 37.11 /
    // 1.19 = 31.18487... does not.
    const Decimal base = *Decimal::fromString(u"1.19");
    for (auto _ : state) {
        for (const Decimal &value : values)
            benchmark::DoNotOptimize(value / base);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void printAmounts(benchmark::State &state)
{
    // Parsed before the loop, so only toString is timed.
    const std::vector<Decimal> values = amounts(1000);
    for (auto _ : state) {
        for (const Decimal &value : values)
            benchmark::DoNotOptimize(value.toString());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(parseAmounts);
BENCHMARK(compareAmounts);
BENCHMARK(sumAmounts);
BENCHMARK(multiplyAndRound);
BENCHMARK(divide);
BENCHMARK(printAmounts);

// Defines the main function that runs the benchmarks registered above.
BENCHMARK_MAIN();
