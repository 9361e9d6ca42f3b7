// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/TaxDetail.h"

#include <QString>

#include <memory>
#include <optional>

class DocumentSchema;

// What the rows of one export or report read once for all of them: the library's currency, the tax
// lines and the tags' titles by their stored text (a library's documents share far fewer distinct lines
// than they are) and the titles of the contacts and categories the rows name. The answers are those of the
// documents' own readers; after a few titles asked one by one, the rest of a kind come in one fetch. The
// documents' context thread; for the rows of one export or report while nothing changes the records.
class ZRSharedRowFacts
{
public:
    ZRSharedRowFacts();
    ~ZRSharedRowFacts();
    ZRSharedRowFacts(const ZRSharedRowFacts &) = delete;
    ZRSharedRowFacts &operator=(const ZRSharedRowFacts &) = delete;

    // defaultCurrencyCode() of the document's context.
    const QString &libraryCurrency(const DocumentSchema &document);
    // zqTaxDetailsObject(), decoded at the first row with that text.
    const ZqTaxDetails &taxDetails(const DocumentSchema &document);
    // zqContactTitle() and zqCategoryTitle().
    std::optional<QString> contactTitle(const DocumentSchema &document);
    std::optional<QString> categoryTitle(const DocumentSchema &document);
    // zqTagsAsCommaSeparatedString(), made at the first row with that tag text.
    QString tagTitles(const DocumentSchema &document);

    // Whether a row was given the title of the contact or category of that entity and uid.
    bool handedOutTitle(QStringView entityName, const QString &uid) const;
    // The titles are read again from the records, as after a change of a contact or category; which of them
    // were handed out is kept.
    void forgetTitles();

private:
    class Private;
    std::unique_ptr<Private> d;
};
