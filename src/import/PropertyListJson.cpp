// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/PropertyListJson.h"

#include "foundation/ZqDateFormatter.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace
{

// Converts an XML property list into a JSON tree by recursive descent over a single stream reader.
// The entry function screens the bytes, document() expects a plist element with exactly one value,
// and value() and dictionary() call each other for nested content. The reader's position is their
// shared state: a value is entered on its start element and left on its end element, which the
// loops around nextStart() rely on. A refusal at any level gives up the whole tree, so no partial
// result comes out.
constexpr int maxDepth = 64;

// Reads one value whose start element the reader stands on; none for anything the format does not allow.
// libplist is not used here: it aborts on some damaged input (a NUL inside a text) instead of refusing it.
class PropertyListParser
{
public:
    explicit PropertyListParser(const QByteArray &xml)
        : m_reader(xml)
    {
    }

    std::optional<ZqJsonValue> document()
    {
        // The first step reaches the plist element, the second its value; an empty plist ends at
        // the second step and is refused.
        if (!nextStart() || m_reader.name() != u"plist"_s || !nextStart())
            return std::nullopt;
        std::optional<ZqJsonValue> value = this->value(0);
        if (!value)
            return std::nullopt;
        // Nothing may follow the one value but the end of the plist element.
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.isStartElement() || m_reader.hasError())
                return std::nullopt;
        }
        return value;
    }

private:
    // Moves to the next child element, skipping text and comments between elements. False means
    // either the end of the parent or a read error, so loops must ask hasError() afterwards to
    // tell a finished container from a broken one.
    bool nextStart()
    {
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.isStartElement())
                return true;
            if (m_reader.isEndElement() || m_reader.hasError())
                return false;
        }
        return false;
    }

    std::optional<QString> text()
    {
        // Leaves the reader on the element's end, as nextStart() needs it; a nested element inside
        // the text raises an error and is refused.
        QString content = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_reader.hasError())
            return std::nullopt;
        return content;
    }

    std::optional<ZqJsonValue> value(int depth)
    {
        // The outermost value has depth 0 and each container adds one, so depth 64 is still read
        // and 65 refused. This bounds the recursion on deeply nested input.
        if (depth > maxDepth)
            return std::nullopt;
        const QString name = m_reader.name().toString();
        if (name == u"dict"_s)
            return dictionary(depth);
        if (name == u"array"_s) {
            ZqJsonValue::Array array;
            while (nextStart()) {
                std::optional<ZqJsonValue> element = value(depth + 1);
                if (!element)
                    return std::nullopt;
                array.push_back(std::move(*element));
            }
            return m_reader.hasError() ? std::nullopt : std::optional(ZqJsonValue(std::move(array)));
        }
        if (name == u"true"_s || name == u"false"_s) {
            const std::optional<QString> content = text();
            // Only an empty element counts, so "<true/>" is read and "<true>1</true>" refused.
            return content && content->isEmpty() ? std::optional(ZqJsonValue(name == u"true"_s))
                                                 : std::nullopt;
        }
        const std::optional<QString> content = text();
        if (!content)
            return std::nullopt;
        if (name == u"string"_s)
            return ZqJsonValue(*content);
        // Surrounding blanks are cut and the rest stays text, so " 12.50 " is handed on as
        // "12.50". Strings above keep their blanks.
        if (name == u"integer"_s || name == u"real"_s)
            return ZqJsonValue::fromNumberText(content->trimmed());
        if (name == u"data"_s) {
            const QByteArray::FromBase64Result bytes =
                QByteArray::fromBase64Encoding(content->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            return bytes ? std::optional(ZqJsonValue::fromBinary(*bytes)) : std::nullopt;
        }
        if (name == u"date"_s) {
            // The record reader takes dates as the document JSON writes them: local time, literal Z.
            const QDateTime date = QDateTime::fromString(content->trimmed(), Qt::ISODate);
            if (!date.isValid())
                return std::nullopt;
            // A date of 10:00 UTC is thus written as 12:00 on a machine two hours ahead of UTC.
            return ZqJsonValue(zqPosixDateFormatter().format(date.toTimeZone(QTimeZone::systemTimeZone())));
        }
        return std::nullopt;
    }

    std::optional<ZqJsonValue> dictionary(int depth)
    {
        ZqJsonValue::Object object;
        while (nextStart()) {
            if (m_reader.name() != u"key"_s)
                return std::nullopt;
            const std::optional<QString> key = text();
            // A key must be followed by a value; a dictionary that ends right after a key is
            // refused.
            if (!key || !nextStart())
                return std::nullopt;
            std::optional<ZqJsonValue> member = value(depth + 1);
            if (!member)
                return std::nullopt;
            // When a key occurs twice, the later value replaces the earlier one.
            object.insert_or_assign(*key, std::move(*member));
        }
        return m_reader.hasError() ? std::nullopt : std::optional(ZqJsonValue(std::move(object)));
    }

    QXmlStreamReader m_reader;
};

} // namespace

std::optional<ZqJsonValue> zqJsonFromPropertyList(const QByteArray &xml)
{
    // A cheap test before parsing: the start leaves room for the usual XML declaration and
    // document type ahead of the root element.
    if (!xml.left(256).contains("<plist"))
        return std::nullopt;
    return PropertyListParser(xml).document();
}
