// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRToken.h"

#include "export/ZRTokenClasses.h"
#include "export/ZRTokenError.h"
#include "export/ZqDorvaneData.h"
#include "foundation/Decimal.h"
#include "foundation/FileNameSanitizing.h"
#include "foundation/StringWhitespace.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <array>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Evaluates templates on records. A template comes as a list or is decoded from its stored text;
// literal strings are joined as they are, while a token maps its key through the aliases, reads
// the record and formats the value. Text and file path share evaluate(), which logs token and
// value errors and answers nothing. A table of the token classes by name serves make() and copy(),
// and a sample record serves previews. The installed library values are shared by the whole
// process and guarded by one mutex.
struct InstalledLibraryValues {
    std::mutex lock;
    ZRTokenLibraryValues values;
};

InstalledLibraryValues &installedLibraryValues()
{
    // Created at first use and initialised once even when threads race, so the order of static
    // initialisation does not matter.
    static InstalledLibraryValues installed;
    return installed;
}

// Keys of the palette that name a relationship or a computed value read under another key.
const QHash<QString, QString> &keyAliases()
{
    // A key without an entry here is read as it stands. Records must answer the keys on the right:
    // the sample holds "zqContactTitle", for instance, but not "contact".
    static const QHash<QString, QString> aliases{
        {u"category"_s, u"zqCategoryTitle"_s},
        {u"category.title"_s, u"zqCategoryTitle"_s},
        {u"contact"_s, u"zqContactTitle"_s},
        {u"contact.title"_s, u"zqContactTitle"_s},
        {u"sender.title"_s, u"zqContactTitle"_s},
        {u"paymentDate"_s, u"zqPaymentDate"_s},
        {u"tags"_s, u"zqTags"_s},
    };
    return aliases;
}

// The plain text of a value, as the platform describes its objects.
std::optional<QString> plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Custom types get their ids at run time and cannot be case labels of the switch below, so
    // they are compared by meta type first.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    if (value.metaType() == QMetaType::fromType<ZRTokenPointer>()) {
        const ZRTokenPointer token = value.value<ZRTokenPointer>();
        return token ? std::optional<QString>(token->description()) : std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that read back as the same double, so 0.1 is written "0.1" without
        // trailing noise.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        // The offset is fixed text, so the time must be converted to UTC first: 01:30 on 2 May
        // 2024 at UTC+2 gives "2024-05-01 23:30:00 +0000".
        return value.toDateTime().toUTC().toString(u"yyyy-MM-dd HH:mm:ss +0000"_s);
    case QMetaType::QStringList:
        return value.toStringList().join(u", "_s);
    default:
        // A type that QVariant cannot convert to text gives an empty string here, not nothing.
        return value.toString();
    }
}

// One instance per class gives the table below plain function pointers of a single signature.
template <class Token>
ZRTokenPointer makeToken(const QString &title, const QString &key, const std::optional<QString> &option)
{
    return std::make_shared<Token>(title, key, option);
}

struct TokenClass {
    const char *name;
    ZRTokenPointer (*make)(const QString &, const QString &, const std::optional<QString> &);
};

// A new token class needs a line here and a larger array size. The name must equal the first entry
// of the class's classChain(), because copy() looks the class up by it and would otherwise return
// a null pointer.
const std::array<TokenClass, 9> &tokenClasses()
{
    static const std::array<TokenClass, 9> classes{{
        {"ZRToken", makeToken<ZRToken>},
        {"ZRTokenDate", makeToken<ZRTokenDate>},
        {"ZRTokenCurrency", makeToken<ZRTokenCurrency>},
        {"ZRTokenAmount", makeToken<ZRTokenAmount>},
        {"ZRTokenNet", makeToken<ZRTokenNet>},
        {"ZRTokenTax", makeToken<ZRTokenTax>},
        {"ZRTokenUID", makeToken<ZRTokenUID>},
        {"ZRTokenCounter", makeToken<ZRTokenCounter>},
        {"ZRTokenTags", makeToken<ZRTokenTags>},
    }};
    return classes;
}

enum class Evaluation { text, filePath };

// Takes a list as it is, or text that decodes to one; a value of another type and text that
// decodes to something else give nothing.
std::optional<QVariantList> templateElements(const QVariant &templ)
{
    if (templ.typeId() == QMetaType::QVariantList)
        return templ.toList();
    if (templ.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<QVariant> value = ZRToken::zqUnserialize(templ.toString());
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

std::optional<QString> evaluate(const ZRTemplateRecord &record,
                                const QVariant &templ,
                                Evaluation evaluation,
                                const char *operation)
{
    const std::optional<QVariantList> elements = templateElements(templ);
    if (!elements)
        return std::nullopt;
    QString joined;
    try {
        for (const QVariant &element : *elements) {
            if (element.typeId() == QMetaType::QString) {
                joined += element.toString();
                continue;
            }
            // A null token pointer ends up in the same branch as an element of a foreign type.
            const ZRTokenPointer token = element.metaType() == QMetaType::fromType<ZRTokenPointer>()
                                             ? element.value<ZRTokenPointer>()
                                             : nullptr;
            // One such element voids the whole template through the handler below, instead of
            // leaving a gap in the text.
            if (!token)
                throw ZRTokenError(ZRTokenError::Case::unexpectedElement,
                                   QString::fromLatin1(element.metaType().name()));
            const std::optional<QString> text = token->transformedObject(record);
            // An absent value is no error: the token adds nothing and the literal texts around it
            // stay.
            if (!text)
                continue;
            // Only the token's text is cleaned here, so a slash in a value cannot open a folder
            // while a literal one can: a date token, "/" and a contact "A/B" give
            // "2024-03-05/A-B".
            joined += evaluation == Evaluation::filePath
                          ? stringBySanitizingFileNameWithReplacement(*text, u'-')
                          : *text;
        }
    } catch (const ZRTokenError &error) {
        zqLogError(u"#template %1 failed: %2"_s.arg(QLatin1String(operation), error.detail()));
        return std::nullopt;
    } catch (const UserFacingError &error) {
        // A value of the record could not be computed (an amount beyond the decimal range): the
        // template gives nothing rather than failing the export or drag that asked.
        zqLogError(
            u"#template %1 failed: %2"_s.arg(QLatin1String(operation), QString::fromUtf8(error.what())));
        return std::nullopt;
    }
    // White space is collapsed before the path is sanitized, so sanitizing has the last word and
    // no later step can undo it.
    QString result = zqCollapsingWhitespace(joined);
    // Literal text of the template may hold "..", control characters or overlong pieces too; no template
    // can name a place outside the folder the path is appended to.
    if (evaluation == Evaluation::filePath)
        result = stringBySanitizingFileNameAcceptFolderSlashes(result);
    // Tested after both steps, so callers get either nothing or a text that is not empty.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

// The copy is made under the lock but its functions are called after the lock is released, so a
// counter function that comes back here does not deadlock.
ZRTokenLibraryValues ZRTokenLibraryValues::installed()
{
    InstalledLibraryValues &installed = installedLibraryValues();
    std::lock_guard guard(installed.lock);
    return installed.values;
}

// Replaces the whole set at once; copies that installed() gave out earlier stay usable.
void ZRTokenLibraryValues::install(ZRTokenLibraryValues values)
{
    InstalledLibraryValues &installed = installedLibraryValues();
    std::lock_guard guard(installed.lock);
    installed.values = std::move(values);
}

ZRToken::ZRToken(QString title, QString key, std::optional<QString> option)
    : m_title(std::move(title))
    , m_key(std::move(key))
    , m_option(std::move(option))
{
}

ZRToken::~ZRToken() = default;

// className() takes the first entry, so an override must put its own name first and never return
// an empty list.
QStringList ZRToken::classChain() const
{
    return {u"ZRToken"_s};
}

// The option is ignored here. Subclasses that call this first rely on getting the plain text
// whatever option is set.
std::optional<QString> ZRToken::stringForValue(const QVariant &value, const std::optional<QString> &) const
{
    return plainText(value);
}

// Subclasses may replace either half, reading or formatting, so what a class's tokenValue()
// returns must be what its stringForValue() takes, as with the map of two amounts in
// ZRTokenAmount.
std::optional<QString> ZRToken::transformedObject(const ZRTemplateRecord &record) const
{
    return stringForValue(tokenValue(record), m_option);
}

QVariant ZRToken::tokenValue(const ZRTemplateRecord &record) const
{
    const QString keyPath = keyAliases().value(m_key, m_key);
    std::optional<QVariant> value = record.valueForKeyPath(keyPath);
    // Nothing means the key is unknown and ends the evaluation; a known key without a value comes
    // as an invalid QVariant and is passed on to the formatting.
    if (!value)
        throw ZRTokenError(ZRTokenError::Case::unknownKey, keyPath);
    return *std::move(value);
}

QList<ZRTokenOption> ZRToken::options() const
{
    return {};
}

QVariant ZRToken::sampleValue() const
{
    if (m_key.isEmpty())
        return m_title;
    return sample().value(m_key);
}

ZRTokenOption ZRToken::sampleOption(const QString &id, const QString &formatKey) const
{
    // The label shows the sample written with that very option: in English, "Short: %@" of a
    // unique id token becomes "Short: d4027e".
    return {id, zqLocalizedFormat(formatKey, {stringForValue(sampleValue(), id).value_or(QString())})};
}

QString ZRToken::sampleString() const
{
    try {
        if (std::optional<QString> text = transformedObject(ZRTemplateDictionaryRecord(sample())))
            return *std::move(text);
    } catch (const ZRTokenError &error) {
        zqLogDebug(u"#template no sample for %1: %2"_s.arg(description(), error.detail()));
    }
    // The dictionary record gives no value for a key the sample lacks, so the text is nothing and
    // the description stands in for it.
    return description();
}

QString ZRToken::displayString() const
{
    const QList<ZRTokenOption> choices = options();
    // Starts at the second choice, since the first is the default and adds no label; an option
    // that is not among the choices adds none either. A date token with "year" shows in English as
    // "Date (Year: 2024)".
    for (qsizetype i = 1; i < choices.size(); ++i) {
        if (m_option && choices.at(i).id == *m_option)
            return u"%1 (%2)"_s.arg(m_title, choices.at(i).title);
    }
    return m_title;
}

QString ZRToken::description() const
{
    // Both texts go in with one arg() call, so a "%2" inside a title stays as it is instead of
    // being replaced by the key.
    return u"<#%1 key=%2>"_s.arg(m_title, m_key);
}

// Made through the class table, so the copy has the class of the object and not that of the
// pointer it is held by.
ZRTokenPointer ZRToken::copy() const
{
    return make(className(), m_title, m_key, m_option);
}

QVariantHash ZRToken::sample()
{
    const QVariant referenceCounter = [] {
        const ZRTokenLibraryValues values = ZRTokenLibraryValues::installed();
        const QVariant counter = values.referenceCounter ? values.referenceCounter() : QVariant();
        bool numeric = false;
        const qint64 number = counter.toLongLong(&numeric);
        // No installed counter, or one that does not read as a whole number, gives 1; a counter of
        // 42 stays 42.
        return numeric ? QVariant(number) : QVariant(qint64(1));
    }();
    const auto amount = [](int units) { return QVariant::fromValue(Decimal::fromInt64(units)); };
    // Values stand under the keys tokens read after aliasing, and each amount has both its
    // original and its normalized key, since ZRTokenAmount reads the two together.
    return {
        {u"date"_s, QDateTime::currentDateTime()},
        {u"today"_s, QDateTime::currentDateTime()},
        {u"zqPaymentDate"_s, QDateTime::currentDateTime()},
        {u"zqGross"_s, amount(119)},
        {u"amountNormalized"_s, amount(119)},
        {u"zqReadNet"_s, amount(100)},
        {u"zqNetNormalized"_s, amount(100)},
        {u"zqReadTax"_s, amount(19)},
        {u"taxNormalized"_s, amount(19)},
        {u"uid"_s, zqNewUID()},
        {u"currencyCode"_s, u"EUR"_s},
        {u"zqTags"_s, QStringList{u"tag1"_s, u"tag2"_s, u"tag3"_s}},
        {u"counter"_s, referenceCounter},
        {u"title"_s, zqLocalized(u"Title"_s)},
        {u"name"_s, u"123"_s},
        {u"notes"_s, zqLocalized(u"Notes"_s)},
        {u"zqCategoryTitle"_s, zqLocalized(u"Category"_s)},
        {u"zqContactTitle"_s, zqLocalized(u"Contact"_s)},
    };
}

ZRTokenPointer ZRToken::make(const QString &className,
                             const QString &title,
                             const QString &key,
                             const std::optional<QString> &option)
{
    for (const TokenClass &tokenClass : tokenClasses()) {
        if (className == QLatin1String(tokenClass.name))
            return tokenClass.make(title, key, option);
    }
    return nullptr;
}

const QStringList &ZRToken::tokenClassNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TokenClass &tokenClass : tokenClasses())
            list.append(QString::fromLatin1(tokenClass.name));
        return list;
    }();
    return names;
}

std::optional<QString> ZRToken::stringForObject(const ZRTemplateRecord &record, const QVariant &templ)
{
    return evaluate(record, templ, Evaluation::text, "stringForObject");
}

std::optional<QString> ZRToken::filePathForObject(const ZRTemplateRecord &record, const QVariant &templ)
{
    return evaluate(record, templ, Evaluation::filePath, "filePathForObject");
}

QString ZRToken::zqSerialize(const QVariant &value)
{
    return zqDorvaneDataSerialize(value);
}

std::optional<QVariant> ZRToken::zqUnserialize(const std::optional<QString> &text)
{
    return zqDorvaneDataUnserialize(text);
}
