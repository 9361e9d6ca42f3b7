// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of every tab of a library's settings and of both panes of the application settings
// into the folder given as the first argument, each name ending with the optional second argument (for
// the pictures at another scale): run under a display (or Xvfb). Uses a fixture library and defaults of
// its own. Not a test.
#include "LibraryFixture.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ZqDorvaneData.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/UserLogStore.h"
#include "settings/ZqDefaults.h"
#include "settings/ui/AppSettingsWindow.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/LibrarySettingsView.h"

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Fills a library with sample settings and log entries, then draws both settings windows into
// image files. The main function first opens a fixture library, fills it and photographs one tab
// after another, then closes it and goes on to the application settings with defaults from a
// temporary folder. The view is resized for each tab so that its pane fits. The sample data must
// be in place before the view is built, and a failed picture does not stop the others but turns
// the exit code to 1.
void fillLibrary(ZRDorvaneLibrary &library)
{
    // This is a copy of the handle, not of the record: what is set through it lands in the
    // library's own settings.
    SettingsSchema shared = *library.settingsShare();
    shared.setSCurrency(u"EUR"_s);
    shared.setZqTaxRates({{u"7"_s, TaxRate(7)}, {u"19"_s, TaxRate(19)}, {u"9.975"_s, TaxRate(9.975)}});
    shared.setSSepaDebitorName(u"Cora Café GmbH"_s);
    shared.setSSepaDebitorIBAN(u"DE89 3704 0044 0532 0130 00"_s);
    shared.setSReferenceCounter(1042);
    // "RE-", the counter, "/", the current date: a template of text and both palette tokens.
    const QVariantList referenceTokens = referenceTokenPalette();
    // value() gives an invalid QVariant for a missing index instead of failing, so a palette with
    // fewer tokens would not crash the gallery here.
    shared.setSTemplateReference(zqDorvaneDataSerialize(
        QVariantList{u"RE-"_s, referenceTokens.value(0), u"/"_s, referenceTokens.value(1)}));
    shared.setSTemplateExport(defaultTemplateExport());
    shared.setSTemplatePDFTopLeft(defaultTemplatePDFTopLeft());
    shared.setSTemplatePDFBottomRight(defaultTemplatePDFBottomRight());
    shared.setSTemplateBankReason(defaultTemplateBankReason());
    // What a new library shows.
    for (const auto setter : {&SettingsSchema::setSShowTitle,
                              &SettingsSchema::setSShowTax,
                              &SettingsSchema::setSShowContact,
                              &SettingsSchema::setSShowCategory,
                              &SettingsSchema::setSShowTag,
                              &SettingsSchema::setSShowNotes,
                              &SettingsSchema::setSShowPayment,
                              &SettingsSchema::setSShowBank})
        (shared.*setter)(true);
    library.settingsLocal()->setTitle(u"Office desktop"_s);
    library.moc()->save();

    UserLogStore *log = library.userLog();
    // Entries written while the library opened are removed, so the log picture shows the five
    // below and nothing else.
    log->clear();
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // Fixed offsets from one base time, 0, 40 and 95 seconds, keep yesterday's entries in a steady
    // order.
    log->append({QUuid::createUuid(), yesterday, UserLogLevel::info, u"Library opened"_s, {}});
    log->append(
        {QUuid::createUuid(), yesterday.addSecs(40), UserLogLevel::info, u"Imported 3 documents"_s, {}});
    log->append({QUuid::createUuid(),
                 yesterday.addSecs(95),
                 UserLogLevel::warn,
                 u"“scan-0042.pdf” has no text layer; its text was recognised"_s,
                 {}});
    // The last value is a link belonging to the entry; the other entries leave it empty.
    log->append({QUuid::createUuid(),
                 QDateTime::currentDateTime(),
                 UserLogLevel::error,
                 u"“receipt.pdf” could not be read: the file is damaged"_s,
                 QUrl(u"https://example.org/help?ref=app#errdamaged"_s)});
    log->append({QUuid::createUuid(),
                 QDateTime::currentDateTime().addSecs(5),
                 UserLogLevel::info,
                 u"Verify: Starting library integrity check..."_s,
                 {}});
}

// The view tall enough to show the whole pane of the tab, without its scroll bar.
bool shootTab(LibrarySettingsView &view, LibrarySettingsTab tab, const QString &path)
{
    // The tab is selected and given time to settle first, since the sizes read below depend on its
    // pane being laid out.
    view.selectTab(tab);
    zqSettleForScreenshot(50);
    auto *scroll = view.findChild<QScrollArea *>();
    // What the view needs besides the scrolled area: with a height of 600 and a viewport of 520
    // this is 80.
    const int chrome = view.height() - scroll->viewport()->height();
    // The extra 64 leave room around the pane within the scrolled area.
    const int paneHeight = view.pane(tab)->sizeHint().height() + 64;
    // With 80 around the viewport and a pane of 700, the height becomes 80 + 764 = 844. A pane of
    // 1600 would give 1744 and is held at 1600, so a very long pane can still be cut off.
    view.resize(820, std::min(1600, chrome + paneHeight));
    zqSettleForScreenshot(100);
    return zqSaveScreenshot(view, path);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // The first argument is the program's own name, so a size of 2 means that the folder was
    // given.
    if (arguments.size() < 2) {
        qWarning("usage: dk_settings_gallery <output folder> [name suffix]");
        // A wrong call returns 2, apart from the 1 that stands for a picture that could not be
        // saved.
        return 2;
    }
    const QString output = arguments.at(1);
    // value() yields an empty text if the suffix is missing, and the names then end directly in
    // ".png".
    const QString suffix = arguments.value(2);
    bool ok = true;
    {
        // The inner scope ends the view and the library before the application settings are
        // opened.
        LibraryFixture fixture;
        std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
        fillLibrary(*library);
        LibrarySettingsView view(library);
        view.show();
        const std::pair<LibrarySettingsTab, const char16_t *> tabs[] = {
            {LibrarySettingsTab::general, u"general"},
            {LibrarySettingsTab::properties, u"properties"},
            {LibrarySettingsTab::observedFolders, u"observed-folders"},
            {LibrarySettingsTab::banking, u"banking"},
            {LibrarySettingsTab::templates, u"templates"},
            {LibrarySettingsTab::log, u"log"},
        };
        for (const auto &[tab, name] : tabs)
            ok &= shootTab(view,
                           tab,
                           output + u"/library-settings-"_s + QString::fromUtf16(name) + suffix + u".png"_s);
        // The view is hidden before closing, because a closed library empties the view's content.
        view.hide();
        library->close();
    }
    // The folder is declared before the defaults that use it, so it is removed after them; the
    // user's own defaults are not touched.
    QTemporaryDir folder;
    ZqUserDefaults userDefaults(folder.filePath(u"defaults.ini"_s));
    ZqDefaults defaults(&userDefaults);
    // The reminder is switched on before the window is built, so the window opens with it active.
    defaults.setReminderActive(true);
    AppSettingsWindow window({u"de-DE"_s, u"en-US"_s, u"fr-FR"_s}, &defaults);
    window.show();
    for (const QString &pane : {u"general"_s, u"ocr"_s}) {
        window.showPane(pane);
        zqSettleForScreenshot(150);
        // As with the tabs, a failure is remembered and the next pane is still drawn.
        ok &= zqSaveScreenshot(window, output + u"/app-settings-"_s + pane + suffix + u".png"_s);
    }
    return ok ? 0 : 1;
}
