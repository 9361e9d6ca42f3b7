// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "ImportLibraryFixture.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/TagSchema.h"

#include <QDate>
#include <QTime>

// A library with a known category, contact and two tags, and documents of fixed uids made in its main
// context, for the document JSON writers and readers.
class DocumentJsonFixture : public ImportLibraryFixture
{
public:
    DocumentJsonFixture() { open(); }

    template <typename Schema> Schema makeRecord(const QString &uid, const QString &title)
    {
        Schema record(moc().insertObject(QString::fromLatin1(Schema::entityName)));
        record.setUid(uid);
        record.setTitle(title);
        return record;
    }

    // The three documents of the golden files; on the main context's queue.
    DocumentSchema emptyDocument()
    {
        DocumentSchema document = DocumentSchema::zqCreateDocument(moc());
        document.setUid(QStringLiteral("EMPTY0000000000000000000000000001"));
        document.setDateCreated(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5, 250)));
        return document;
    }

    DocumentSchema foreignDocument()
    {
        DocumentSchema document = DocumentSchema::zqCreateDocument(moc());
        document.setUid(QStringLiteral("FOREIGN00000000000000000000000002"));
        document.setDateCreated(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        document.setTitle(QStringLiteral("Rail ticket"));
        document.setName(QStringLiteral("R-2024-17"));
        document.setNotes(QString(QStringLiteral("")));
        document.setContent(QStringLiteral("Total CHF 107.70"));
        document.setVia(QStringLiteral("paste"));
        document.setCurrencyCode(QStringLiteral("CHF"));
        document.setGross(Decimal::fromString(u"107.70"));
        document.setZqTaxDetailsObject({{zqTaxRateKey(19), *Decimal::fromString(u"1.9")},
                                        {zqTaxRateKey(7), *Decimal::fromString(u"0.704")},
                                        {zqTaxRateKey(7.7), *Decimal::fromString(u"7.7")}});
        document.zqTaxUpdateSum();
        document.setDate(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        document.setPaymentDate(QDateTime(QDate(2024, 3, 2), QTime(23, 59)));
        document.setIban(QStringLiteral("CH9300762011623852957"));
        document.setStar(true);
        document.setCategory(makeRecord<CategorySchema>(QStringLiteral("CATEGORY000000000000000000000001"),
                                                        QStringLiteral("Travel"))
                                 .uid());
        document.setContact(makeRecord<ContactSchema>(QStringLiteral("CONTACT0000000000000000000000001"),
                                                      QStringLiteral("Rail AG"))
                                .uid());
        document.setZqTags({makeRecord<TagSchema>(QStringLiteral("TAG00000000000000000000000000002"),
                                                  QStringLiteral("Work")),
                            makeRecord<TagSchema>(QStringLiteral("TAG00000000000000000000000000001"),
                                                  QStringLiteral("Abroad"))});
        return document;
    }

    static QString pdfReference()
    {
        return QStringLiteral("asset:///0123456789abcdefghjkmnpqrt/3/receipt.pdf?t=application%2Fpdf&s=4"
                              "21&d=47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU");
    }

    static QString originalReference()
    {
        return QStringLiteral("asset:///0123456789abcdefghjkmnpqrt/4/scan.jpg?t=image%2Fjpeg&s=9000&d=ab"
                              "c_-1");
    }

    DocumentSchema filesDocument()
    {
        DocumentSchema document = DocumentSchema::zqCreateDocument(moc());
        document.setUid(QStringLiteral("FILES0000000000000000000000000003"));
        document.setDateCreated(QDateTime(QDate(2024, 1, 2), QTime(8, 15, 0, 1)));
        document.setGross(Decimal::fromString(u"12.50"));
        document.setConfirmed(true);
        document.setCredit(true);
        document.setZqAsset(pdfReference());
        document.setZqAssetOriginal(originalReference());
        return document;
    }
};
