// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFeaturesAPI.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// A PDF of `pageCount` pages, each showing the text.
QByteArray pdfWithText(const QByteArray &text, int pageCount = 1)
{
    QList<MinimalPdf::Page> pages;
    for (int i = 0; i < pageCount; ++i) {
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72, 700, 12, text);
        pages.append(page);
    }
    return MinimalPdf::build(pages);
}

// A PDF of one page per text.
QByteArray pdfWithPages(const QList<QByteArray> &texts)
{
    QList<MinimalPdf::Page> pages;
    for (const QByteArray &text : texts) {
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72, 700, 12, text);
        pages.append(page);
    }
    return MinimalPdf::build(pages);
}

// Everything but the page count is fixed, so two results that differ for the same PDF differ
// because of featurePages.
JavascriptFeaturesLibrary libraryWith(int featurePages)
{
    JavascriptFeaturesLibrary library;
    library.currency = u"EUR"_s;
    // The true prefers month before day: "03/04/2021" reads as 4 March with this library and as 3
    // April without one.
    library.settingsShare = JavascriptFeaturesLibrary::SharedSettings{
        {*Decimal::fromString(u"7"_s), *Decimal::fromString(u"19"_s)},
        true,
        featurePages};
    return library;
}

// Sets the default locale for one test.
struct LocaleScope {
    // A default-constructed QLocale is a copy of the current default. Members are initialised
    // before the constructor's body runs, so this holds the old locale before setDefault()
    // replaces it.
    QLocale saved;

    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }

    // Runs on an early return from a failed ASSERT as well, so later tests do not inherit the
    // locale.
    ~LocaleScope() { QLocale::setDefault(saved); }
};

} // namespace

TEST(JavascriptFeaturesAPITest, LibrarySettingsReachTheScript)
{
    // Month first and two feature pages: the date of page 2 reads as 4 March, page 3 is not read.
    const QByteArray pdf = pdfWithPages({"Seite 1", "Datum 03/04/2021", "Summe 12,50"});
    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> two = api.parseFeaturesForImport(pdf, libraryWith(2));
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->value(u"date"_s).toInt(), 20210304);
    EXPECT_FALSE(two->contains(u"gross"_s));
    // The same object is used again with other settings: the page limit belongs to the call and
    // must not stick from the first one.
    const std::optional<QVariantMap> three = api.parseFeaturesForImport(pdf, libraryWith(3));
    ASSERT_TRUE(three.has_value());
    // The decimal comma of "12,50" is understood, although the amounts in the other tests use a
    // point.
    EXPECT_EQ(three->value(u"gross"_s).toDouble(), 12.5);
    // No currency printed: the library's currency.
    EXPECT_EQ(three->value(u"currency"_s).toString(), u"EUR"_s);
}

TEST(JavascriptFeaturesAPITest, WithoutLibraryTheLocaleGivesTheCurrency)
{
    struct Case {
        QLocale locale;
        const char *currency;
    };

    // Without a library: three pages, day before month, the locale's currency.
    const QByteArray pdf = pdfWithPages({"Datum 03/04/2021", "-", "Total 12.50", "-", "Total 99.00"});
    // The C locale belongs to no country and names no currency, so it stands for the fallback to
    // USD.
    for (const Case &c :
         {Case{QLocale(QLocale::German, QLocale::Switzerland), "CHF"}, Case{QLocale::c(), "USD"}}) {
        SCOPED_TRACE(c.currency);
        // Declared before the api and so destroyed after it: the locale holds for the object's
        // whole life.
        const LocaleScope scope(c.locale);
        JavascriptFeaturesAPI api;
        const std::optional<QVariantMap> info = api.parseFeaturesForImport(pdf, std::nullopt);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value(u"currency"_s).toString(), QString::fromLatin1(c.currency));
        EXPECT_EQ(info->value(u"date"_s).toInt(), 20210403);
        EXPECT_EQ(info->value(u"gross"_s).toDouble(), 12.5);
    }
}

TEST(JavascriptFeaturesAPITest, TextIsTheDocumentsWhateverTheScriptSays)
{
    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> info =
        api.parseFeaturesForImport(pdfWithText("Total 12.50"), std::nullopt);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value(u"text"_s).toString().trimmed(), u"Total 12.50"_s);
    EXPECT_EQ(info->value(u"gross"_s).toDouble(), 12.5);

    // A page without any text layer: no text is handed on, and the script still runs.
    const std::optional<QVariantMap> blank =
        api.parseFeaturesForImport(MinimalPdf::build({MinimalPdf::Page()}), std::nullopt);
    ASSERT_TRUE(blank.has_value());
    // Comparing the QVariant itself also demands that the key is present, as a missing one would
    // give an invalid QVariant.
    EXPECT_EQ(blank->value(u"text"_s), QVariant(u""_s));
}

TEST(JavascriptFeaturesAPITest, FailuresGiveNothingWithOneLine)
{
    struct Case {
        const char *name;
        QByteArray data;
        // Unusable input is a warning, while a readable PDF with nothing but blanks in it is only
        // worth an info line.
        ZqLogLevel level;
        const char *line;
    };

    // This page has a text layer made of spaces, which is refused. A page with no text layer at
    // all, as in the test above, goes through to the script.
    const QByteArray blanks = MinimalPdf::build(
        {MinimalPdf::Page{QRectF(0, 0, 595, 842),
                          0,
                          MinimalPdf::text(72, 700, 12, "   ") + MinimalPdf::text(72, 600, 12, "  "),
                          {}}});
    for (const Case &c :
         {Case{"Empty", QByteArray(), ZqLogLevel_warning, "#js parseFeaturesForImport: Input data is empty"},
          Case{"NoPdf",
               "no pdf at all",
               ZqLogLevel_warning,
               "#js parseFeaturesForImport: Failed to extract SmartFoundDocument from PDF data"},
          Case{"BlankText",
               blanks,
               ZqLogLevel_info,
               "#js parseFeaturesForImport: PDF text is empty after trimming"}}) {
        SCOPED_TRACE(c.name);
        JavascriptFeaturesAPI api;
        // Made anew for each case and after the api, so the count of one covers the messages of
        // this call alone.
        const ZqLogRecorder log;
        EXPECT_FALSE(api.parseFeaturesForImport(c.data, std::nullopt).has_value());
        EXPECT_EQ(log.messages(c.level, QString::fromLatin1(c.line)).size(), 1)
            << log.messages().join(u'\n').toStdString();
        // Blank text must end the call before the script runs, so no result line may appear. The
        // view compares characters; two plain char pointers would compare addresses.
        if (QByteArrayView(c.name) == "BlankText") {
            EXPECT_TRUE(log.messages(ZqLogLevel_info, u"#js parseFeatures JSON result"_s).isEmpty());
        }
    }
}

TEST(JavascriptFeaturesAPITest, ResultIsLoggedWithoutItsValues)
{
    JavascriptFeaturesAPI api;
    const ZqLogRecorder log;
    ASSERT_TRUE(
        api.parseFeaturesForImport(pdfWithText("Secret Street 12 DE89370400440532013000"), std::nullopt));
    // Goes through the messages of all levels, so a value slipping into a debug line fails as
    // well.
    for (const QString &message : log.messages()) {
        EXPECT_FALSE(message.contains(u"Secret"_s)) << message.toStdString();
        EXPECT_FALSE(message.contains(u"12.5"_s)) << message.toStdString();
    }
    // Also shows that the recorder was listening: with an empty log the loop above would pass
    // without checking anything.
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#js parseFeatures JSON result: success true"_s).size(), 1);
}

TEST(JavascriptFeaturesAPITest, FoundValuesOfOnePage)
{
    JavascriptFeaturesAPI api;
    const std::unique_ptr<SmartPDFDocument> document = SmartPDFDocument::fromData(pdfWithText("Total 12.50"));
    ASSERT_TRUE(document);
    const std::optional<QVariantMap> result =
        api.parseFeaturesFromPdfPage(document->smartPage(0).get(), libraryWith(3));
    ASSERT_TRUE(result.has_value());
    // The page entry hands back the single finds nested under info, each with its type and value,
    // where the import entry gives named fields such as gross at the top level.
    const QVariantList found = result->value(u"info"_s).toMap().value(u"found"_s).toList();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toMap().value(u"type"_s).toString(), u"amount"_s);
    EXPECT_EQ(found[0].toMap().value(u"value"_s).toDouble(), 12.5);
    // A null page is answered with no result, so callers may pass on a page they failed to get.
    EXPECT_FALSE(api.parseFeaturesFromPdfPage(nullptr, std::nullopt).has_value());
    // A page without words: the script answers no success, and so does the page entry.
    const std::unique_ptr<SmartPDFDocument> empty =
        SmartPDFDocument::fromData(MinimalPdf::build({MinimalPdf::Page()}));
    EXPECT_FALSE(api.parseFeaturesFromPdfPage(empty->smartPage(0).get(), std::nullopt).has_value());
}

TEST(JavascriptFeaturesAPITest, FourImportThreadsRunWhileTheGuiThreadIsBlocked)
{
    const QByteArray pdf = pdfWithText("Total 12.50 EUR", 2);
    // Guards running and answered, which the workers change and this thread reads.
    std::mutex lock;
    std::condition_variable finished;
    int running = 4;
    int answered = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The workers hold references to this test's locals, so each thread has to be joined
        // before the function returns. No ASSERT may stand in between, since its early return
        // would skip the joins.
        threads.emplace_back([&] {
            int good = 0;
            {
                // The inner block destroys the object before the thread reports in, so its
                // teardown, too, has to manage without the GUI thread.
                JavascriptFeaturesAPI api; // one script engine per import thread
                for (int i = 0; i < 5; ++i) {
                    const std::optional<QVariantMap> info = api.parseFeaturesForImport(pdf, libraryWith(3));
                    if (info && info->value(u"gross"_s).toDouble() == 12.5)
                        ++good;
                }
            }
            // Taken only after the five calls, so the threads do not queue behind each other while
            // parsing. Changing running under the lock keeps the waiter from missing the last
            // notification.
            const std::lock_guard guard(lock);
            answered += good;
            --running;
            finished.notify_all();
        });
    }
    // The GUI thread blocks here without running its event loop: any hop of the workers to it would
    // stall them. The wait has a generous end only so that such a deadlock fails instead of hanging.
    bool allDone = false;
    {
        std::unique_lock guard(lock);
        // The predicate covers spurious wake-ups and workers that finished before the wait began.
        // After a timeout its last value is returned.
        allDone = finished.wait_for(guard, std::chrono::minutes(2), [&] { return running == 0; });
    }
    if (!allDone) {
        ADD_FAILURE() << "the import threads waited for the blocked GUI thread";
        // Serving events lets workers stuck on the GUI thread go on; without this, the joins below
        // would hang after the failure was noted.
        while (true) {
            QCoreApplication::processEvents();
            // Taken after the events are handled and released at the end of each pass, so the
            // workers can get the lock to count themselves out.
            const std::lock_guard guard(lock);
            if (running == 0)
                break;
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    // Four threads with five calls each: one failed call or one wrong gross brings the sum below
    // 20.
    EXPECT_EQ(answered, 20);
}
