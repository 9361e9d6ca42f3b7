// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/FakeExportLibrary.h"
#include "export/ZRExport.h"
#include "model/ContactsAndTagsTestSupport.h"
#include "model/FakeDocumentLibrary.h"
#include "model/TaxRate.h"
#include "support/LocaleScope.h"
#include "support/MinimalPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A library with EUR as its currency and a module over it, in an English locale; makers for receipts.
struct ExportFixture : ContactsAndTagsFixture {
    // Members are built in the order of declaration, so this locale is set before the library and
    // the exporter exist. The expected texts depend on it, such as "3/5/24" and "1,234.50".
    LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    std::shared_ptr<FakeExportLibrary> library = std::make_shared<FakeExportLibrary>(*main);
    ZRExport exporter{library};
    QTemporaryDir out;
    std::shared_ptr<FakeDocumentLibrary> files = std::make_shared<FakeDocumentLibrary>();
    OpenLibraryScope open{files};

    ExportFixture()
    {
        workspace->setDefaultCurrency(QStringLiteral("EUR"));
        // The export library and the open library scope share this one document library, so a file
        // stored through one is found through the other.
        library->files = files;
    }

    void setTaxRates(const QList<double> &rates)
    {
        TaxRates map;
        for (double rate : rates)
            map.emplace(zqTaxRateKey(rate), TaxRate(rate));
        // The new map replaces the old one as a whole; a rate that is not in the list is gone
        // afterwards.
        SettingsSchema::zqSingleton(*main).setZqTaxRates(map);
    }

    LocalSchema local() { return LocalSchema::zqSingleton(*main); }

    // A PDF of the page count, stored as the document's file.
    static void attachPdf(DocumentSchema &document, int pages)
    {
        // Parentheses make a list of that many default pages; the number is a count, not an
        // element.
        QList<MinimalPdf::Page> list(pages);
        document.zqSetAssetData(MinimalPdf::build(list),
                                QStringLiteral("Scan"),
                                QStringLiteral("application/pdf"));
    }

    // Only joins the names. Nothing is created, so a folder in the relative path has to be made by
    // the test.
    QString path(const QString &relative) const { return out.filePath(relative); }

    // An expense in EUR dated 2024-03-05 with a 19 % tax line, under the contact and category given.
    DocumentSchema receipt(const char *gross,
                           const char *tax19,
                           const QString &contactTitle = {},
                           const QString &categoryTitle = {})
    {
        QString contactUid;
        QString categoryUid;
        // An empty title leaves the uid empty, so the receipt has no contact. Each call with a
        // title makes a new contact, even for a repeated title, whereas categories are reused.
        if (!contactTitle.isEmpty())
            contactUid = record<ContactSchema>(contactTitle).uid();
        if (!categoryTitle.isEmpty())
            categoryUid = categoryNamed(categoryTitle).uid();
        DocumentSchema made = document(contactUid, categoryUid);
        made.setCurrencyCode(QStringLiteral("EUR"));
        made.setDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        made.setGross(Decimal::fromString(QString::fromLatin1(gross)));
        if (tax19) {
            made.zqSetTaxDetailWithPercent(19, Decimal::fromString(QString::fromLatin1(tax19)));
            // The tax sum is brought up to date from the line just set, so this has to come after
            // it.
            made.zqTaxUpdateSum();
        }
        return made;
    }

    // Finds only categories made through this method, by their present title; one record serves
    // all receipts that name it.
    CategorySchema categoryNamed(const QString &title)
    {
        for (const CategorySchema &existing : m_categories)
            if (existing.title() == title)
                return existing;
        m_categories.append(record<CategorySchema>(title));
        return m_categories.last();
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty bytes as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QList<CategorySchema> m_categories;
};
