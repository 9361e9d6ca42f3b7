// SPDX-License-Identifier: AGPL-3.0-or-later
// The document list and the document table over a small library, for judging their look: run under a
// display (or Xvfb) with an output folder, and it saves document-list.png, document-list-notpaid.png and
// document-table.png there. Not part of the application.
#include "foundation/ui/ScreenshotFiles.h"
#include "foundation/ui/ZRTableView.h"
#include "library/LibraryFixture.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentTableViewController.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/SettingsSchema.h"
#include "window/ZRTreeObject.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Fills a small library with sample documents and photographs it in two views that share one
// window, first the list and then the table. The Entry rows become documents in fill, which
// creates contacts and categories as new names turn up; the nodes from makeNode carry the
// predicates that decide what a view shows. Each picture is taken after the view has been given
// its node and the pending events have run. Without an output folder the program stays open on the
// list and never reaches the table.
struct Entry {
    const char *title;
    // 0 is today; a negative number leaves the document without a date.
    int daysAgo;
    const char *contact;
    const char *category;
    // Decimal text with a point, in the entry's own currency; empty for a document without an
    // amount.
    const char *gross;
    const char *currency; // empty: the library's
    bool confirmed;
    bool star;
    bool paid;
    bool duplicate;
};

void fill(ManagedObjectContext &moc, const QString &domestic)
{
    SettingsSchema::zqSingleton(moc).setSShowPayment(true);
    QHash<QString, QString> contacts;
    QHash<QString, QString> categories;
    // Documents refer to contacts and categories by uid. The first use of a title inserts a record
    // and remembers its uid, later ones reuse it: "City Cab" stands in two rows but becomes one
    // contact.
    const auto uidOf = [&moc](QHash<QString, QString> &known, const char *entity, const QString &title) {
        if (!known.contains(title)) {
            BaseSchema record(moc.insertObject(QString::fromLatin1(entity)));
            record.setTitle(title);
            known.insert(title, record.uid());
        }
        return known.value(title);
    };
    const Entry entries[] = {
        {"Office chair", 0, "Möbelhaus Kranz", "Office supplies", "249.00", "", false, false, false, false},
        {"Train to Hamburg", 1, "Deutsche Bahn", "Travel", "89.90", "", true, true, true, false},
        {"Breakfast meeting", 3, "Bakery Lindner", "Meals", "18.40", "", true, false, false, false},
        {"Hotel Zürich", 6, "Hotel Bellevue", "Travel", "312.50", "CHF", true, false, true, false},
        {"Printer toner", 12, "Papeterie Wolf", "Office supplies", "64.99", "", true, false, false, true},
        {"Web hosting", 16, "Hostwerk GmbH", "Software", "11.90", "", true, true, false, false},
        {"Taxi", 20, "City Cab", "Travel", "27.00", "", false, true, false, false},
        {"Conference ticket", 34, "DevConf e.V.", "Training", "450.00", "", true, false, true, false},
        // Rows without an amount, with a foreign amount whose rate is not known yet, and without a date.
        {"Scanned letter", 2, "Tax office", "Taxes", "", "", true, false, true, false},
        {"Book order", 4, "Foyles", "Training", "42.00", "GBP", true, false, true, false},
        {"Parking receipt", -1, "City Cab", "Travel", "6.50", "", true, false, true, false},
    };
    // Read once, so all dates are whole days apart. They move with the day of the run, which keeps
    // the entries recent.
    const QDateTime now = QDateTime::currentDateTime();
    for (const Entry &entry : entries) {
        DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        document.setTitle(QString::fromUtf8(entry.title));
        if (entry.daysAgo >= 0)
            document.setDate(now.addDays(-entry.daysAgo));
        document.setContact(uidOf(contacts, ContactSchema::entityName, QString::fromUtf8(entry.contact)));
        document.setCategory(
            uidOf(categories, CategorySchema::entityName, QString::fromUtf8(entry.category)));
        const QString currency = *entry.currency ? QString::fromLatin1(entry.currency) : domestic;
        // The gross stays in this currency, while the amount is set in the library's: the same
        // number for a domestic document, 334.40 for the hotel's 312.50 CHF. The book order in GBP
        // matches neither branch and keeps no amount.
        document.setCurrencyCode(currency);
        // Stays optional because a row may have no amount, and tax is worked out only where there
        // is one. For the chair, 249.00 times 19 divided by 119 is 39.756, stored as 39.76.
        const std::optional<Decimal> gross = Decimal::fromString(QString::fromLatin1(entry.gross));
        document.setGross(gross);
        // Only the Swiss franc has an exchange rate yet.
        if (currency == domestic)
            document.setAmount(gross);
        else if (currency == u"CHF"_s)
            document.setAmount(*Decimal::fromString(u"334.40"_s));
        // 19 % included in the gross.
        if (gross)
            document.setTax((*gross * *Decimal::fromString(u"19"_s) / *Decimal::fromString(u"119"_s))
                                .rounded(2, Decimal::Rounding::plain));
        document.setConfirmed(entry.confirmed);
        document.setStar(entry.star);
        // Paid the day after the document's date: the train ticket from yesterday is paid today.
        if (entry.paid)
            document.setPaymentDate(now.addDays(-entry.daysAgo + 1));
        if (entry.duplicate)
            document.setStatusCode(333);
    }
    moc.save();
}

// The caller has to keep the returned pointer, because the views are given only the raw one.
std::shared_ptr<ZRTreeObject> makeNode(const QString &uid,
                                       const QString &title,
                                       const std::optional<Predicate> &predicate)
{
    auto node = std::make_shared<ZRTreeObject>(title);
    node->setUid(uid);
    node->setPredicate(predicate);
    return node;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir settingsFolder;
    // A file in a temporary folder, so the pictures do not depend on the user's own settings and
    // cannot change them.
    QSettings settings(settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat);

    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    // Filled before a view exists, so the first picture does not rely on the list picking up later
    // changes.
    fill(*library->moc(), library->currency());

    // Both nodes live until main returns and so outlast the views that point to them.
    const auto all = makeNode(u"all"_s, u"All Documents"_s, Predicate::fromFormat(u"archived <> TRUE"_s));
    const auto notPaid = makeNode(u"filter/notpaid"_s,
                                  u"Not Paid"_s,
                                  Predicate::fromFormat(u"(paymentDate == nil AND doctype == nil)"_s));

    QWidget window;
    window.setWindowTitle(u"Documents"_s);
    window.resize(1000, 600);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = ZqViewControllerBase::create<ZRDocumentListViewController>(library, &settings);
    layout->addWidget(list->view());
    window.show();
    list->setRepresentedObject(QVariant::fromValue(all.get()));
    // One selected row, so the picture shows the highlight too.
    list->tableView()->selectRow(2);
    if (output.isEmpty())
        return application.exec();

    // Each picture once the window has laid out what changed.
    const auto shoot = [&window, &output](const QString &name) {
        // Runs the pending layout and paint events first; without this the picture could still
        // show the state before the last change.
        QCoreApplication::processEvents();
        return zqSaveScreenshot(window, QDir(output).filePath(name));
    };
    bool saved = shoot(u"document-list.png"_s);
    list->setRepresentedObject(QVariant::fromValue(notPaid.get()));
    // The call stands on the left of the operator, so this picture is taken even if the one before
    // failed, and the earlier failure is still kept.
    saved = shoot(u"document-list-notpaid.png"_s) && saved;
    // Removed first, so the table gets the window's layout to itself.
    delete list;

    auto *table = ZqViewControllerBase::create<ZRDocumentTableViewController>(library, &settings);
    layout->addWidget(table->view());
    window.resize(1280, 420);
    table->setRepresentedObject(QVariant::fromValue(all.get()));
    table->tableView()->selectRow(1);
    // Adds row 3 to the selected row 1 without clearing it, so the table is shown with two
    // separate rows selected.
    table->tableView()->selectionModel()->select(table->tableModel()->index(3, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    saved = shoot(u"document-table.png"_s) && saved;
    // The view goes before the library it reads from is closed.
    delete table;
    library->close();
    return saved ? 0 : 1;
}
