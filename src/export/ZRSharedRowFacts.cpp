// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRSharedRowFacts.h"

#include "model/BaseSchema.h"
#include "model/BoundedMemo.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/LiveRecordsByUid.h"
#include "model/TaxDetailsText.h"
#include "platform/store/ManagedObject.h"

#include <QHash>

#include <unordered_map>
#include <unordered_set>

namespace
{

// Titles asked one by one before all of a kind are fetched: a row or a few cost no fetch of every record.
constexpr qsizetype lookupsBeforeFetch = 16;
template <typename Value> using ByText = std::unordered_map<QString, Value, ZqTextHash>;

// The titles of one kind of record by uid, none for a uid that names no live record.
struct Titles {
    ByText<std::optional<QString>> byUid;
    ZqSharedTextFront<std::optional<QString>> front;
    qsizetype lookups = 0;
    bool complete = false;
};

// The uids of one kind of record whose titles rows were given.
using HandedOut = std::unordered_set<QString, ZqTextHash>;

} // namespace

class ZRSharedRowFacts::Private
{
public:
    // The context the facts below belong to; they start over for a document of another.
    const ManagedObjectContext *context = nullptr;
    QString currency;
    ZqBoundedMemo<QString, ZqTaxDetails, ZqTextHash> taxDetailsByText;
    Titles contacts;
    Titles categories;
    HandedOut contactsHandedOut;
    HandedOut categoriesHandedOut;
    ZqBoundedMemo<QString, QString, ZqTextHash> tagTitlesByText;

    void follow(const ManagedObject *object)
    {
        if (object->context() == context)
            return;
        context = object->context();
        currency.clear();
        contacts = {};
        categories = {};
        tagTitlesByText = {};
    }

    std::optional<QString> title(const DocumentSchema &document,
                                 Titles &titles,
                                 HandedOut &handedOut,
                                 const QString &uid,
                                 const char *entityName,
                                 std::optional<QString> (DocumentSchema::*ownTitle)() const)
    {
        // As the document's own reader: a document gone from its context, or one naming none, has none.
        ManagedObject *object = document.object();
        if (object == nullptr || object->isDeleted() || object->context() == nullptr || uid.isEmpty())
            return std::nullopt;
        follow(object);
        // A title kept in front was handed out when it was kept.
        if (const std::optional<QString> *kept = titles.front.find(uid))
            return *kept;
        handedOut.insert(uid);
        const auto keep = [&titles, &uid](const std::optional<QString> &title) {
            titles.front.keep(uid, title);
            return title;
        };
        if (const auto found = titles.byUid.find(uid); found != titles.byUid.cend())
            return keep(found->second);
        if (titles.complete)
            return std::nullopt;
        if (++titles.lookups <= lookupsBeforeFetch)
            return keep(titles.byUid.insert_or_assign(uid, (document.*ownTitle)()).first->second);
        const QHash<QString, ManagedObject *> records =
            zqLiveRecordsByUid(*object->context(), QString::fromLatin1(entityName));
        titles.byUid.reserve(std::size_t(records.size()));
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            const QString title = BaseSchema(it.value()).title();
            titles.byUid.insert_or_assign(it.key(),
                                          title.isNull() ? std::nullopt : std::optional<QString>(title));
        }
        titles.complete = true;
        const auto found = titles.byUid.find(uid);
        return found != titles.byUid.cend() ? keep(found->second) : std::nullopt;
    }
};

ZRSharedRowFacts::ZRSharedRowFacts()
    : d(std::make_unique<Private>())
{
}

ZRSharedRowFacts::~ZRSharedRowFacts() = default;

const QString &ZRSharedRowFacts::libraryCurrency(const DocumentSchema &document)
{
    if (const ManagedObject *object = document.object())
        d->follow(object);
    if (d->currency.isNull())
        d->currency = document.defaultCurrencyCode();
    return d->currency;
}

const ZqTaxDetails &ZRSharedRowFacts::taxDetails(const DocumentSchema &document)
{
    const QString text = document.taxDetailsJson();
    return d->taxDetailsByText.value(text, [&text] { return zqTaxDetailsOfText(text); });
}

std::optional<QString> ZRSharedRowFacts::contactTitle(const DocumentSchema &document)
{
    return d->title(document,
                    d->contacts,
                    d->contactsHandedOut,
                    document.contact(),
                    ContactSchema::entityName,
                    &DocumentSchema::zqContactTitle);
}

std::optional<QString> ZRSharedRowFacts::categoryTitle(const DocumentSchema &document)
{
    return d->title(document,
                    d->categories,
                    d->categoriesHandedOut,
                    document.category(),
                    CategorySchema::entityName,
                    &DocumentSchema::zqCategoryTitle);
}

QString ZRSharedRowFacts::tagTitles(const DocumentSchema &document)
{
    // The tags are the context's records: a document without one reads its own (and warns).
    const ManagedObject *object = document.object();
    if (object == nullptr || object->context() == nullptr)
        return document.zqTagsAsCommaSeparatedString();
    d->follow(object);
    return d->tagTitlesByText.value(document.tagsJson(),
                                    [&document] { return document.zqTagsAsCommaSeparatedString(); });
}

bool ZRSharedRowFacts::handedOutTitle(QStringView entityName, const QString &uid) const
{
    if (entityName == QLatin1StringView(ContactSchema::entityName))
        return d->contactsHandedOut.contains(uid);
    if (entityName == QLatin1StringView(CategorySchema::entityName))
        return d->categoriesHandedOut.contains(uid);
    return false;
}

void ZRSharedRowFacts::forgetTitles()
{
    d->contacts = {};
    d->categories = {};
}
