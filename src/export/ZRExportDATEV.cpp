// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportDATEV.h"

#include "export/ZRDatevTaxSplit.h"
#include "export/ZRExportError.h"
#include "foundation/FileManagerExtensions.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRRegex.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/DocumentSchema.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipError.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace
{

// Builds the package in a temporary folder: each document with booking data gets a copied PDF and
// a ledger file, and an entry in a common listing names both. One fresh identifier per document
// ties these together, as it forms both file names. The listing grows during the loop, so it is
// written after it, and the folder is packed last. A failed template, file or archive throws and
// ends the export, whereas a failed PDF copy is merely reported.
QDomDocument loadTemplate(const QString &name)
{
    QFile file(u":/dk/datev/"_s + name + u".xml"_s);
    QDomDocument document;
    // A file that cannot be opened and one that is not well-formed XML are reported alike, under
    // the template's name.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        throw ZRExportError(ZRExportError::Case::datevWrite, u"template missing: "_s + name);
    return document;
}

void writeXml(const QDomDocument &document, const QString &path)
{
    QSaveFile file(path);
    // QSaveFile puts the file in place only on commit(), so an error before that leaves no
    // half-written file at the path. The 4 is the indentation of the XML.
    if (!file.open(QIODevice::WriteOnly) || file.write(document.toByteArray(4)) < 0 || !file.commit())
        throw ZRExportError(ZRExportError::Case::datevWrite, path + u": "_s + file.errorString());
}

QDomElement textElement(QDomDocument &owner, const QString &name, const QString &text)
{
    QDomElement element = owner.createElement(name);
    // The text goes in raw; characters such as & are escaped when the document is serialised, so
    // callers must not escape them beforehand.
    element.appendChild(owner.createTextNode(text));
    return element;
}

QDomElement property(QDomDocument &owner, const QString &value, const QString &key)
{
    QDomElement element = owner.createElement(u"property"_s);
    element.setAttribute(u"value"_s, value);
    element.setAttribute(u"key"_s, key);
    return element;
}

QString generatingSystem()
{
    return zqApplicationIdentifier();
}

bool hasBookingData(const DocumentSchema &document)
{
    const std::optional<Decimal> gross = document.zqGross();
    // A negative gross passes, since only zero is excluded. The export relies on this test when it
    // later dereferences the gross without asking again.
    return gross && !gross->isZero() && document.date().isValid() && document.zqAsset();
}

// 14 characters of a new uid; redrawn on the rare clash so that no two documents share a file.
QString newIdentifier(QSet<QString> &used)
{
    QString identifier;
    do
        identifier = zqNewUID().left(14);
    while (used.contains(identifier));
    // Recording the identifier is what lets the next call notice a clash, so the caller must keep
    // one set for the whole package.
    used.insert(identifier);
    return identifier;
}

// Ties the temporary folder to a scope, so that it is removed on a normal return and equally when
// an exception unwinds the export.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // If this throws, the destructor does not run, but then there is no folder to remove
        // either.
        const std::optional<QUrl> folder = zqNewEmptyTempFolder();
        if (!folder)
            throw ZRExportError(ZRExportError::Case::datevWrite, u"no temporary folder"_s);
        m_root = *folder;
    }

    ~TemporaryFolder() { zqRemoveFolder(m_root); }

    // A copy would have a second destructor remove the same folder while the first object still
    // uses it.
    Q_DISABLE_COPY_MOVE(TemporaryFolder)

    QString path() const { return m_root.toLocalFile(); }

private:
    QUrl m_root;
};

} // namespace

QString ZRExportDATEV::amountText(const Decimal &amount)
{
    // The C locale and the missing grouping keep the text independent of the user's settings:
    // 1234.5 becomes "1234.50".
    return ZRDecimalTransformer::formatNumber(amount, 2, false, QLocale::c());
}

std::optional<QString> ZRExportDATEV::invoiceIdentifier(const DocumentSchema &document)
{
    // The first text that is not empty is the only one searched; if it holds no allowed character,
    // the result is none and the later ones are not tried.
    QString source = document.name();
    if (source.isEmpty())
        source = document.title();
    if (source.isEmpty())
        source = document.uid();
    // The search takes the longest run from the left, up to 12 characters. "RE-2024/000123" has 14
    // and gives "RE-2024/0001", while "RE 4711" gives "RE", because a blank ends the run.
    static const auto pattern = ZRRegex::regexWithPattern(u"[a-zA-Z0-9$&%\\*\\+\\-/]{1,12}"_s, 0, true);
    const QStringList matches = pattern->allStringMatchesinString(source);
    if (matches.isEmpty())
        return std::nullopt;
    return matches.first();
}

QDomElement ZRExportDATEV::legderElementFromDoc(QDomDocument &owner,
                                                const DocumentSchema &document,
                                                const Decimal &amount,
                                                const std::optional<Decimal> &tax,
                                                const QString &invoiceID)
{
    // The credit flag decides two names that must agree: the ledger element here and the customer
    // or supplier element further down.
    const bool credit = document.zqIsCredit();
    QDomElement ledger =
        owner.createElement(credit ? u"accountsReceivableLedger"_s : u"accountsPayableLedger"_s);
    ledger.appendChild(textElement(owner, u"date"_s, document.date().toString(u"yyyy-MM-dd"_s)));
    ledger.appendChild(textElement(owner, u"amount"_s, amountText(amount)));
    // A line without a rate gets no tax element at all. The rate is written as the Decimal's own
    // text, not with the fixed two digits of the amount.
    if (tax)
        ledger.appendChild(textElement(owner, u"tax"_s, tax->toString()));
    // Three steps lead to a currency: the document's own code, then its default code, then EUR, so
    // the element is never empty.
    QString currency = document.currencyCode();
    if (currency.isEmpty())
        currency = document.defaultCurrencyCode();
    if (currency.isEmpty())
        currency = u"EUR"_s;
    ledger.appendChild(textElement(owner, u"currencyCode"_s, currency));
    // The cut to 12 matters for callers that pass their own text; what invoiceIdentifier() returns
    // is already that short.
    ledger.appendChild(textElement(owner, u"invoiceId"_s, invoiceID.left(12)));
    if (!document.iban().isEmpty())
        ledger.appendChild(textElement(owner, u"iban"_s, document.iban()));
    // A missing contact and an empty title are treated alike and leave the element out; longer
    // names are cut to 50 characters.
    if (const QString contact = document.zqContactTitle().value_or(QString()); !contact.isEmpty())
        ledger.appendChild(
            textElement(owner, credit ? u"customerName"_s : u"supplierName"_s, contact.left(50)));
    return ledger;
}

qsizetype ZRExportDATEV::exportDATEVForPositions(const QList<DocumentSchema> &documents,
                                                 const QString &destination,
                                                 QStringList *failedCopies)
{
    // Declared before everything else, so it is destroyed last and covers every throw below.
    const TemporaryFolder temporary;
    const QString folder = QDir(temporary.path()).filePath(zqNewUID());
    if (!QDir().mkpath(folder))
        throw ZRExportError(ZRExportError::Case::datevWrite, folder);

    // Both templates are loaded before the loop, so a missing one ends the export before any PDF
    // is copied. This one is filled in directly, the ledger template is kept untouched for
    // cloning.
    QDomDocument docs = loadTemplate(u"DATEV-Docs-Template"_s);
    const QDomDocument ledgerTemplate = loadTemplate(u"DATEV-Ledger-Template"_s);
    QDomElement root = docs.documentElement();
    root.setAttribute(u"generatingSystem"_s, generatingSystem());
    QDomElement header = docs.createElement(u"header"_s);
    // The time is local and the format carries no offset.
    header.appendChild(
        textElement(docs,
                    u"date"_s,
                    QDateTime::currentDateTime().toString(u"yyyy'-'MM'-'dd'T'HH':'mm':'ss"_s)));
    root.appendChild(header);
    QDomElement content = docs.createElement(u"content"_s);
    root.appendChild(content);

    const QString generatorInfo =
        u"%1 %2 (%3)"_s.arg(zqBundleName(), zqBundleShortVersion(), zqBundleVersion());
    QSet<QString> identifiers;
    qsizetype leftOut = 0;
    for (const DocumentSchema &document : documents) {
        // Tested before an identifier is drawn, so a document left out has neither files nor an
        // entry in the package.
        if (!hasBookingData(document)) {
            zqLogInfo(u"Skip export of %1"_s.arg(document.uid()));
            ++leftOut;
            continue;
        }
        const QString identifier = newIdentifier(identifiers);
        const QString pdfName = identifier + u".pdf"_s;
        const QString ledgerName = identifier + u".xml"_s;
        // The copy stands first in the condition, so it is attempted even when the caller passes
        // no list; the list only decides whether a failure is noted.
        if (!document.zqAssetCopyTo(QUrl::fromLocalFile(QDir(folder).filePath(pdfName))) && failedCopies)
            failedCopies->append(document.promisedFileName());

        const bool credit = document.zqIsCredit();
        QDomElement entry = docs.createElement(u"document"_s);
        QDomElement ledgerExtension = docs.createElement(u"extension"_s);
        // setAttribute() writes the prefixed name as it stands and declares no namespace, so the
        // binding of xsi has to come from the template.
        ledgerExtension.setAttribute(u"xsi:type"_s,
                                     credit ? u"accountsReceivableLedger"_s : u"accountsPayableLedger"_s);
        ledgerExtension.setAttribute(u"datafile"_s, ledgerName);
        // The booking month is the document's date cut to year and month: 15 March 2024 gives
        // "2024-03".
        ledgerExtension.appendChild(property(docs, document.date().toString(u"yyyy-MM"_s), u"1"_s));
        ledgerExtension.appendChild(
            property(docs, credit ? u"Ausgangsrechnungen"_s : u"Eingangsrechnungen"_s, u"3"_s));
        entry.appendChild(ledgerExtension);
        QDomElement fileExtension = docs.createElement(u"extension"_s);
        fileExtension.setAttribute(u"xsi:type"_s, u"File"_s);
        fileExtension.setAttribute(u"name"_s, pdfName);
        entry.appendChild(fileExtension);
        content.appendChild(entry);

        // QDomDocument copies share their nodes, so a plain assignment would carry one document's
        // bookings into the next ledger. The deep clone gives each document a tree of its own.
        QDomDocument ledger = ledgerTemplate.cloneNode(true).toDocument();
        QDomElement ledgerRoot = ledger.documentElement();
        ledgerRoot.setAttribute(u"generator_info"_s, generatorInfo);
        ledgerRoot.setAttribute(u"generating_system"_s, generatingSystem());
        const std::optional<QString> invoice = invoiceIdentifier(document);
        const Decimal gross = *document.zqGross();
        QDomElement consolidate = ledger.createElement(u"consolidate"_s);
        consolidate.setAttribute(u"consolidatedAmount"_s, amountText(gross));
        consolidate.setAttribute(u"consolidatedDate"_s, document.date().toString(u"yyyy-MM-dd"_s));
        consolidate.setAttribute(u"consolidatedCurrencyCode"_s, document.currencyCode());
        // Without an identifier the attribute is left out here, but the booking lines below always
        // carry an invoice id and then get "Unbekannt".
        if (invoice)
            consolidate.setAttribute(u"consolidatedInvoiceId"_s, *invoice);
        // Each part of the split becomes a ledger element of its own, with its amount and rate,
        // while the parent element holds the undivided gross.
        for (const ZRDatevBookingLine &line : zqDatevTaxSplit(gross, document.zqTaxDetailsList()))
            consolidate.appendChild(legderElementFromDoc(ledger,
                                                         document,
                                                         line.amount,
                                                         line.percent,
                                                         invoice.value_or(u"Unbekannt"_s)));
        ledgerRoot.appendChild(consolidate);
        writeXml(ledger, QDir(folder).filePath(ledgerName));
    }
    // Has to follow the loop, which adds the entries, and precede the packing, which takes the
    // folder as it is. If all three of three documents were skipped, the archive is still written,
    // with an empty content element, and 3 is returned.
    writeXml(docs, QDir(folder).filePath(u"document.xml"_s));
    // The archive's error is logged and then translated, so callers meet a failed packing as the
    // same error type as a failed write.
    try {
        ZipArchive::packFolder(folder, destination);
    } catch (const ZipError &error) {
        zqLogError(u"Sorry, something went wrong creating the ZIP file: "_s + error.description());
        throw ZRExportError(ZRExportError::Case::datevWrite, error.description());
    }
    return leftOut;
}
