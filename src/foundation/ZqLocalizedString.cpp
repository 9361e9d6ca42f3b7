// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLocalizedString.h"

#include "foundation/ZqLogger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QReadWriteLock>

using namespace Qt::StringLiterals;

namespace
{

// One lock serves all tables, and it is created on first use, so lookups from other static
// initialisers find it ready. It is not recursive: do not call a table method while holding it for
// writing.
QReadWriteLock &tableLock()
{
    static QReadWriteLock lock;
    return lock;
}

QString englishTablePath()
{
    return u":/dk/strings/en.json"_s;
}

} // namespace

ZqStringTable &ZqStringTable::mainTable()
{
    // The lambda runs once, and other threads wait for it. Nothing called from it, log handlers
    // included, may come back to mainTable() while the static is still being initialised.
    static ZqStringTable *table = [] {
        static ZqStringTable instance;
        // A failed load leaves the table empty; lookups then give the marker and the localising
        // functions fall back to the key or the default text.
        instance.loadJson(englishTablePath());
        // Only the language part counts: "de_DE" gives "de" and the path ":/dk/strings/de.json".
        const QString language = QLocale().name().section(u'_', 0, 0);
        const QString localPath = u":/dk/strings/%1.json"_s.arg(language);
        if (language != u"en"_s && QFile::exists(localPath)) {
            // Starting from the English entries keeps those the local table lacks: {a: "A", b:
            // "B"} with a local {a: "Ä"} becomes {a: "Ä", b: "B"}.
            QHash<QString, QString> merged = instance.entries();
            ZqStringTable local;
            if (local.loadJson(localPath)) {
                // entries() returns a new hash on each call, so it is kept in a variable for both
                // iterators to belong to the same one.
                const QHash<QString, QString> localEntries = local.entries();
                for (auto it = localEntries.cbegin(); it != localEntries.cend(); ++it)
                    merged.insert(it.key(), it.value());
                instance.replace(std::move(merged));
            }
        }
        return &instance;
    }();
    return *table;
}

QString ZqStringTable::lookup(const QString &key) const
{
    QReadLocker locker(&tableLock());
    return m_entries.value(key, QString::fromLatin1(notFoundMarker));
}

bool ZqStringTable::loadJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        zqLogError(u"#l10n string table %1 cannot be opened"_s.arg(path));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // This also catches valid JSON with another top level, such as an array.
    if (!document.isObject()) {
        zqLogError(u"#l10n string table %1 is not a JSON object: %2"_s.arg(path, error.errorString()));
        return false;
    }
    QHash<QString, QString> entries;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Values that are not strings are skipped, so their keys count as missing.
        if (it.value().isString())
            entries.insert(it.key(), it.value().toString());
    }
    // The table is swapped only after the whole file has been read, so a failed load keeps the old
    // entries. A successful one replaces them all and does not merge.
    replace(std::move(entries));
    return true;
}

void ZqStringTable::replace(QHash<QString, QString> entries)
{
    // The new hash is built before the lock is taken, so readers wait only for the move.
    QWriteLocker locker(&tableLock());
    m_entries = std::move(entries);
}

QHash<QString, QString> ZqStringTable::entries() const
{
    QReadLocker locker(&tableLock());
    return m_entries;
}

std::optional<QString> zqLocalizedString(const QString &key)
{
    QString translation = ZqStringTable::mainTable().lookup(key);
    // A table text equal to the marker would count as missing.
    if (translation == QLatin1String(ZqStringTable::notFoundMarker))
        return std::nullopt;
    return translation;
}

QString zqLocalize(const QString &text)
{
    if (text.isEmpty())
        return text;
    const std::optional<QString> translation = zqLocalizedString(text);
    if (!translation)
        return text;
    QString result = *translation;
    // Only translations get the ellipsis; a text returned for lack of one keeps its three dots.
    result.replace(u"..."_s, QString(QChar(0x2026)));
    return result;
}

std::optional<QString> zqLocalize(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return zqLocalize(*text);
}

QString zqLocalized(const QString &key)
{
    // Unlike zqLocalize(), this leaves "..." in the translation alone.
    return zqLocalizedString(key).value_or(key);
}

QString zqLocalized(const QString &key, const QString &defaultText)
{
    const QString translation = zqLocalized(key);
    // A translation that equals its key also yields the default text.
    return translation == key ? defaultText : translation;
}

QString zqLocalizedFormat(const QString &formatKey, const QVariantList &arguments, const QLocale &locale)
{
    return zqFormatString(zqLocalized(formatKey), arguments, locale);
}

QString zqFormatString(const QString &format, const QVariantList &arguments, const QLocale &locale)
{
    QLocale numbers = locale;
    // Digits are not grouped, while the decimal mark follows the locale: 1234.5 with "%.2f" gives
    // "1234,50" in German.
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    QString result;
    result.reserve(format.size());
    qsizetype nextArgument = 0;
    const qsizetype size = format.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = format.at(i);
        // A percent sign at the very end starts no specifier and is copied.
        if (c != u'%' || i + 1 >= size) {
            result += c;
            continue;
        }
        qsizetype j = i + 1;
        if (format.at(j) == u'%') {
            result += u'%';
            i = j;
            continue;
        }
        // Positional index "n$".
        qsizetype position = -1;
        qsizetype k = j;
        while (k < size && format.at(k).isDigit())
            ++k;
        // Digits are an argument number only when "$" follows. In "%2$@" they give position 1; in
        // "%05d" j stays put and they are read again as flag and width.
        if (k > j && k < size && format.at(k) == u'$') {
            position = format.mid(j, k - j).toLongLong() - 1;
            j = k + 1;
        }
        bool leftAlign = false;
        bool zeroPad = false;
        bool plusSign = false;
        // A space or "#" is accepted but has no effect.
        while (j < size && QStringView(u"-+ 0#").contains(format.at(j))) {
            leftAlign |= format.at(j) == u'-';
            zeroPad |= format.at(j) == u'0';
            plusSign |= format.at(j) == u'+';
            ++j;
        }
        int width = 0;
        while (j < size && format.at(j).isDigit())
            width = width * 10 + format.at(j++).digitValue();
        // -1 means no precision was given, which becomes 6 below; "%.f" gives 0.
        int precision = -1;
        if (j < size && format.at(j) == u'.') {
            ++j;
            precision = 0;
            while (j < size && format.at(j).isDigit())
                precision = precision * 10 + format.at(j++).digitValue();
        }
        // Length modifiers are skipped because the QVariant knows its own type, so "%ld" and "%d"
        // act alike.
        while (j < size && QStringView(u"hlqLzjt").contains(format.at(j)))
            ++j;
        // The format ended inside a specifier, so its text is kept from the percent sign on: "50
        // %5" comes out unchanged.
        if (j >= size) {
            result += format.mid(i);
            break;
        }
        const QChar conversion = format.at(j);
        // A positional specifier does not advance the counter, so in "%2$@ %@" the second one
        // takes the first argument.
        const qsizetype index = position >= 0 ? position : nextArgument++;
        // A missing argument is an invalid QVariant, which prints as "(null)" for "%@" and as 0
        // for "%d".
        const QVariant argument = index < arguments.size() ? arguments.at(index) : QVariant();
        QString piece;
        switch (conversion.unicode()) {
        case u'@':
        case u's':
            piece = argument.isValid() ? argument.toString() : u"(null)"_s;
            break;
        case u'd':
        case u'i':
            piece = numbers.toString(argument.toLongLong());
            if (plusSign && argument.toLongLong() >= 0)
                piece.prepend(u'+');
            break;
        case u'u':
            piece = numbers.toString(argument.toULongLong());
            break;
        case u'x':
        case u'X':
            piece = QString::number(argument.toULongLong(), 16);
            if (conversion == u'X')
                piece = piece.toUpper();
            break;
        case u'f':
        case u'F':
            piece = numbers.toString(argument.toDouble(), 'f', precision < 0 ? 6 : precision);
            break;
        case u'e':
        case u'g':
            piece = numbers.toString(argument.toDouble(),
                                     char(conversion.unicode()),
                                     precision < 0 ? 6 : precision);
            break;
        case u'c':
            piece = argument.toString().left(1);
            break;
        default:
            // Not a specifier we know: keep the text as written.
            piece = format.mid(i, j - i + 1);
            break;
        }
        // The width is a minimum and never cuts. With 42, "%05d" gives "00042"; "%-05d" pads with
        // spaces on the right, since left alignment overrides the zero flag.
        if (piece.size() < width) {
            const QChar fill = zeroPad && !leftAlign ? u'0' : u' ';
            piece = leftAlign ? piece.leftJustified(width, u' ') : piece.rightJustified(width, fill);
        }
        result += piece;
        // The loop's own step then moves past the conversion character.
        i = j;
    }
    return result;
}
