// SPDX-License-Identifier: AGPL-3.0-or-later
// The dashboard over a small library, in the light and in the dark look, for judging how it reads: run
// under a display (or Xvfb) with an output folder, and it saves dashboard-light.png and dashboard-dark.png
// there. Not part of the application.

#include "GalleryPageWaits.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryFixture.h"
#include "list/ZRDocumentArrayController.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "platform/appearance/ZqAppearance.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/ui/VueAppWindowController.h"
#include "web/ui/VueBaseViewController.h"
#include "web/ui/WebAppSetup.h"
#include "web/ui/WebViewController.h"
#include "web/ui/ZRDashboardVue.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRState.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds a temporary library with twelve documents, narrows the list to March and shows the
// dashboard, then the whole web-app window. With an output folder it waits for each page to show
// the expected content, lets it settle and saves a picture; the dashboard is taken again after a
// switch to a dark palette. Without a folder only the dashboard opens and stays until it is
// closed. The exit code is 0 only if every wait and every save worked.
struct Entry {
    const char *title;
    int month;
    int day;
    const char *contact;
    const char *category;
    // Kept as text and turned into a Decimal later, so the cents stay exact.
    const char *gross;
    bool credit;
};

void fill(ManagedObjectContext &moc)
{
    // Remembers the uid of each contact and category already made, so a title used again leads to
    // the same record: the four entries under Travel share one category.
    QHash<QString, QString> known;
    const auto uidOf = [&](const char *entity, const char *title) {
        // The entity's name comes first, so a contact and a category with the same title stay two
        // records.
        const QString key = QString::fromLatin1(entity) + QString::fromUtf8(title);
        if (!known.contains(key)) {
            // The base type is enough for both entities, as only the title and the uid are used
            // here.
            BaseSchema record(moc.insertObject(QString::fromLatin1(entity)));
            record.setTitle(QString::fromUtf8(title));
            known.insert(key, record.uid());
        }
        return known.value(key);
    };
    // Nine entries lie in March and three in February. The waits in main expect exactly 9 and 12
    // documents, so a change to this list has to be followed there.
    const Entry entries[] = {
        {"Invoice 2026-014", 3, 2, "Kanzlei Hartmann", "Consulting", "4760.00", true},
        {"Invoice 2026-015", 3, 18, "Brandt & Söhne", "Consulting", "2380.00", true},
        {"Office chair", 3, 4, "Möbelhaus Kranz", "Office supplies", "249.00", false},
        {"Train to Hamburg", 3, 6, "Deutsche Bahn", "Travel", "89.90", false},
        {"Hotel Hamburg", 3, 7, "Hotel Elbblick", "Travel", "312.50", false},
        {"Printer toner", 3, 12, "Papeterie Wolf", "Office supplies", "64.99", false},
        {"Web hosting", 3, 15, "Hostwerk GmbH", "Software", "11.90", false},
        {"Conference ticket", 3, 20, "DevConf e.V.", "Training", "450.00", false},
        {"Taxi", 3, 21, "City Cab", "Travel", "27.00", false},
        {"Invoice 2026-009", 2, 10, "Kanzlei Hartmann", "Consulting", "3570.00", true},
        {"Train to Munich", 2, 12, "Deutsche Bahn", "Travel", "129.90", false},
        {"Software licence", 2, 14, "Hostwerk GmbH", "Software", "119.00", false},
    };
    for (const Entry &entry : entries) {
        DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        document.setTitle(QString::fromUtf8(entry.title));
        document.setDate(QDateTime(QDate(2026, entry.month, entry.day), QTime(12, 0)));
        document.setContact(uidOf(ContactSchema::entityName, entry.contact));
        document.setCategory(uidOf(CategorySchema::entityName, entry.category));
        const Decimal gross = *Decimal::fromString(QString::fromLatin1(entry.gross));
        document.setGross(gross);
        // In the library's currency, as an import makes them.
        document.setCurrencyCode(document.defaultCurrencyCode());
        // Takes the 19 percent contained in the gross amount: 4760.00 * 19 / 119 is 760.00, and
        // 249.00 gives 39.756, rounded to 39.76. The result is only made up for the pictures, as
        // every entry gets the same rate.
        document.setTax((gross * *Decimal::fromString(u"19"_s) / *Decimal::fromString(u"119"_s))
                            .rounded(2, Decimal::Rounding::plain));
        document.setCredit(entry.credit);
        document.setConfirmed(true);
    }
    // One save for all records, after the contacts and categories the documents point to have been
    // made too.
    moc.save();
}

// Sets grounds and texts in pairs, light on dark, so that widgets stay readable. This palette
// alone has to bring the page to its dark look.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7c, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

int main(int argc, char *argv[])
{
    // Called before the application object is built, which is when Qt WebEngine expects its custom
    // schemes and graphics sharing to be set up.
    zqPrepareWebApp();
    QApplication application(argc, argv);
    // Fusion draws from the palette on every platform, while a native style may ignore the dark
    // one set later.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    // No portal preference: the look follows the palette, which the gallery switches.
    zqSetPortalColorScheme(0u);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Settings go to a file in a temporary folder, so the user's own are neither read nor changed.
    // The folder is declared first and so outlives the settings object.
    QTemporaryDir settingsFolder;
    QSettings settings(settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat);

    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    ManagedObjectContext *moc = library->moc().get();
    fill(*moc);

    ZRDocumentArrayController documents;
    // The controller gets its context through this callback, so it has to be set before
    // attachToContext and fetch.
    documents.setDelegate([moc] { return moc; });
    documents.attachToContext();
    // Keeps what is dated from 1 March on, the nine March entries.
    documents.safeSetFilterPredicate(
        Predicate::fromFormat(u"date >= %@"_s,
                              {PredicateArgument(QDateTime(QDate(2026, 3, 1), QTime(0, 0)))}));
    documents.fetch();
    auto node = std::make_shared<ZRJournalTreeObject>(u"March"_s);
    node->privateTitleDashboard = u"March 2026"_s;
    // The counterpart of the filter above, with the same moment as its limit: the three February
    // entries fall here and no document belongs to both periods.
    node->predicatePreviousPeriod =
        Predicate::fromFormat(u"date < %@"_s, {PredicateArgument(QDateTime(QDate(2026, 3, 1), QTime(0, 0)))});
    auto state = std::make_shared<ZRState>();
    state->currentTreeObject = node;
    // The chosen tree node is in place before the dashboard is made, so its title and previous
    // period are there from the start.
    library->setViewState(state);

    QWidget window;
    window.setWindowTitle(u"Dashboard"_s);
    window.resize(1100, 720);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<ZRDashboardVue> dashboard(
        ZqViewControllerBase::create<ZRDashboardVue>(library, &settings));
    dashboard->setArrayController(&documents);
    layout->addWidget(dashboard->view());
    window.show();
    // Without a folder there is nothing to save: the window is left to the user, and none of the
    // steps below run.
    if (output.isEmpty())
        return application.exec();

    const auto pageShows = [&](const QString &script, const QString &expected) {
        return zqGalleryPageShows(*dashboard->webController()->page(), script, expected);
    };
    // The page loads in its own time, so this waits until it reports all nine documents instead of
    // taking a picture of a half-filled view.
    bool saved = pageShows(u"String(document.getElementById('app').dataset.count)"_s, u"9"_s);
    zqSettleForScreenshot(800);
    // The save stands before the && so that a picture is still written after a failed wait, while
    // the earlier failure is kept in the result. The later saves do the same.
    saved = zqSaveScreenshot(window, QDir(output).filePath(u"dashboard-light.png"_s)) && saved;

    // Only the palette changes; the page is not loaded again. The next wait makes sure that it has
    // followed before the second picture is taken.
    QApplication::setPalette(darkPalette());
    saved = pageShows(u"document.documentElement.dataset.appearance"_s, u"dark"_s) && saved;
    zqSettleForScreenshot(800);
    saved = zqSaveScreenshot(window, QDir(output).filePath(u"dashboard-dark.png"_s)) && saved;
    // Takes the dashboard down before the web-app window opens on the same library and settings.
    dashboard.reset();

    // The library in the web-app window, as it opens with "ReplaceClassic" on.
    QApplication::setPalette(QApplication::style()->standardPalette());
    auto webApp = std::make_unique<VueAppWindowController>(library, &settings);
    webApp->setWindowTitle(u"Household"_s);
    webApp->resize(1100, 720);
    webApp->show();
    webApp->showWebApp();
    // This window shows the whole library, so it expects 12 and not the nine of March. Until the
    // element exists, the empty object in the script yields an empty text instead of an error.
    saved = zqGalleryPageShows(*webApp->vueViewController()->webController()->page(),
                               u"(document.querySelector('.overview-count') || {}).textContent || ''"_s,
                               u"12 documents"_s)
            && saved;
    zqSettleForScreenshot(800);
    saved = zqSaveScreenshot(*webApp, QDir(output).filePath(u"webapp-window.png"_s)) && saved;
    // The window works on the library, so it goes before the library is closed.
    webApp.reset();
    library->close();
    return saved ? 0 : 1;
}
