// SPDX-License-Identifier: AGPL-3.0-or-later
// How long the text finders take on a receipt-sized text, and one IBAN check.
#include "content/ZRReceiptParserBank.h"
#include "content/ZRReceiptParserCurrency.h"
#include "content/ZRReceiptParserDate.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace
{

// Forty item lines with two EUR amounts each, then three dates in two notations and one IBAN in
// groups of four. Both %1 in an item line take the same number.
QString receiptText()
{
    QString text;
    for (int line = 0; line < 40; ++line)
        text += u"Pos %1 Artikel Nummer 4711-%1 Menge 2 x 3,49 EUR = 6,98 EUR\n"_s.arg(line);
    text += u"Rechnungsdatum 24.12.2023, fällig am 7. Januar 2024\n"_s;
    text += u"Bitte überweisen Sie auf DE89 3704 0044 0532 0130 00 bis 14.01.2024\n"_s;
    return text;
}

void dateFinder(benchmark::State &state)
{
    // Built before the loop, so only the search is timed.
    const QString text = receiptText();
    const ZRReceiptParserDate finder;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findDatesInText(text, false));
    // QString::size() counts UTF-16 units of two bytes each, hence the factor 2. The iteration
    // count is final only after the loop.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

BENCHMARK(dateFinder);

void currencyFinder(benchmark::State &state)
{
    const QString text = receiptText();
    // One finder serves all iterations, so its construction is not part of the time.
    ZRReceiptParserCurrency finder;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findInText(text, false, u"EUR"_s));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

BENCHMARK(currencyFinder);

void bankFinder(benchmark::State &state)
{
    const QString text = receiptText();
    const ZRReceiptParserBank finder;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findBankInfoInText(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

BENCHMARK(bankFinder);

// Sets no byte count, because the time for one check is the figure of interest here.
void ibanCheck(benchmark::State &state)
{
    const ZRReceiptParserBank bank;
    // The same IBAN as in the loop, only without the spaces.
    bank.validateIBAN(u"DE89370400440532013000"_s); // the thread's engine is made on the first check
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.validateIBAN(u"DE89 3704 0044 0532 0130 00"_s));
}

BENCHMARK(ibanCheck);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // script engines need one
    benchmark::Initialize(&argc, argv);
    // Runs what the BENCHMARK lines registered during static initialization, before main began,
    // and must come after Initialize has read the command-line flags.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
