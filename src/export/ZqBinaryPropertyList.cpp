// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqBinaryPropertyList.h"

#include <QSet>

#include <bit>
#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

// Reads a binary property list into a tree of nodes that owns copies of its texts and data. The
// parser takes the integer sizes and the offset table from the trailer at the end, then follows
// references from the top object downwards, looking up each object's position in the table. An
// object referenced twice is read and copied twice, so the limits on nodes, depth and copied bytes
// bound the work even for small input. Whatever does not fit raises a ParseFailure, which the
// public parse turns into an empty result and a reason.
constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

// Thrown from any depth of the recursion and caught in ZqBinaryPropertyList::parse, so it does not
// reach callers.
struct ParseFailure {
    QString reason;
};

using Node = ZqBinaryPropertyList::Node;

// Good for one parse: the node and byte counters are not reset. Bytes and limits are held by
// reference and must outlive the parser.
class Parser
{
public:
    Parser(const QByteArray &bytes, const ZqBinaryPropertyList::Limits &limits)
        : m_bytes(bytes)
        , m_limits(limits)
    {
    }

    Node parse()
    {
        const qsizetype size = m_bytes.size();
        // Header and trailer together need 40 bytes. This check comes first because the trailer's
        // position is counted back from the end.
        if (size < headerSize + trailerSize || !m_bytes.startsWith("bplist00"))
            throw ParseFailure{u"no binary property list"_s};
        const qsizetype trailer = size - trailerSize;
        m_offsetSize = int(byteAt(trailer + 6));
        m_referenceSize = int(byteAt(trailer + 7));
        const uint64_t objectCount = unsignedAt(trailer + 8, 8);
        const uint64_t topObject = unsignedAt(trailer + 16, 8);
        const uint64_t tableOffset = unsignedAt(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            throw ParseFailure{u"the trailer names impossible integer sizes"_s};
        // The order matters. With the object count at most the data size and the offset size at
        // most 8, the product cannot overflow; with the table offset at most the trailer's, the
        // subtraction cannot wrap. 10 objects with 2-byte offsets need 20 bytes between table and
        // trailer.
        if (objectCount == 0 || objectCount > uint64_t(size) || topObject >= objectCount
            || tableOffset < uint64_t(headerSize) || tableOffset > uint64_t(trailer)
            || objectCount * uint64_t(m_offsetSize) > uint64_t(trailer) - tableOffset)
            throw ParseFailure{u"the trailer does not fit the data"_s};
        m_objectCount = objectCount;
        m_tableOffset = qsizetype(tableOffset);
        return object(topObject, 0);
    }

private:
    std::uint8_t byteAt(qsizetype offset) const
    {
        // The last bound for every single byte read, also where no object size was checked before.
        if (offset < 0 || offset >= m_bytes.size())
            throw ParseFailure{u"an object reaches past the end"_s};
        return std::uint8_t(m_bytes.at(offset));
    }

    // Big-endian unsigned integer of 1 to 8 bytes.
    uint64_t unsignedAt(qsizetype offset, int width) const
    {
        // The bytes 0x01 0x2C give 1 * 256 + 44 = 300.
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | byteAt(offset + i);
        return value;
    }

    // Objects lie between the header and the offset table.
    void checkObjectBytes(qsizetype offset, uint64_t count, uint64_t width) const
    {
        // Dividing first keeps count * width below from overflowing. With the table at 100 and a
        // width of 2, a count of 51 is refused here, while 50 goes on to the exact check with the
        // offset.
        if (width != 0 && count > uint64_t(m_tableOffset) / width)
            throw ParseFailure{u"an object is longer than the data"_s};
        if (offset < headerSize || uint64_t(offset) + count * width > uint64_t(m_tableOffset))
            throw ParseFailure{u"an object reaches past the end"_s};
    }

    // The count of a marker's low nibble; 0xF means an integer object follows with the count.
    uint64_t countAt(qsizetype &offset, std::uint8_t marker) const
    {
        // On return the offset stands at the first content byte. For marker 0x5F followed by 0x10
        // 0x14 the count is 20 and the offset has moved by 2; for 0x53 the count is 3 and it has
        // not moved.
        const std::uint8_t low = marker & 0x0F;
        if (low != 0x0F)
            return low;
        const std::uint8_t intMarker = byteAt(offset);
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            throw ParseFailure{u"a length is no integer"_s};
        const int width = 1 << (intMarker & 0x0F);
        const uint64_t count = unsignedAt(offset + 1, width);
        offset += 1 + width;
        return count;
    }

    // Checked against the object count, so that the lookup in object stays within the offset
    // table.
    uint64_t referenceAt(qsizetype offset) const
    {
        const uint64_t reference = unsignedAt(offset, m_referenceSize);
        if (reference >= m_objectCount)
            throw ParseFailure{u"a reference lies outside the object table"_s};
        return reference;
    }

    // Reads one object and, for arrays and dictionaries, everything below it by recursion. The
    // depth is 0 for the top object.
    Node object(uint64_t reference, int depth)
    {
        // Counts visits, not distinct objects, and dictionary keys as well. Without it, a few
        // arrays that each name the next one twice would double the work at every level.
        if (++m_nodes > m_limits.maximumNodes)
            throw ParseFailure{u"more than %1 nodes"_s.arg(m_limits.maximumNodes)};
        if (depth > m_limits.maximumDepth)
            throw ParseFailure{u"nested deeper than %1"_s.arg(m_limits.maximumDepth)};
        // The table holds one entry per object: with the table at 100 and 2-byte offsets, object 3
        // has its entry at 106.
        const uint64_t start = unsignedAt(m_tableOffset + qsizetype(reference) * m_offsetSize, m_offsetSize);
        if (start < uint64_t(headerSize) || start >= uint64_t(m_tableOffset))
            throw ParseFailure{u"an object offset lies outside the objects"_s};
        qsizetype offset = qsizetype(start);
        const std::uint8_t marker = byteAt(offset++);
        Node node;
        // The high nibble chooses the type; the low one holds a size, a count or, for 0x0, the
        // value itself.
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                node.kind = Node::Kind::boolean;
                node.boolean = marker == 0x09;
            } else if (marker != 0x00) {
                throw ParseFailure{u"unknown marker %1"_s.arg(marker)};
            }
            return node;
        case 0x1: {
            // The low nibble is an exponent: 0x11 means 2 bytes, 0x13 means 8, and 0x14 would mean
            // 16 and is refused.
            const int width = 1 << (marker & 0x0F);
            if (width > 8)
                throw ParseFailure{u"an integer is wider than 64 bits"_s};
            checkObjectBytes(offset, 1, uint64_t(width));
            const uint64_t value = unsignedAt(offset, width);
            node.kind = Node::Kind::integer;
            // Eight-byte integers are signed; shorter ones are not.
            node.integer = std::int64_t(value);
            return node;
        }
        case 0x2:
        case 0x3: {
            const int width = marker == 0x33 ? 8 : (marker == 0x22 ? 4 : (marker == 0x23 ? 8 : 0));
            if (width == 0)
                throw ParseFailure{u"unknown marker %1"_s.arg(marker)};
            checkObjectBytes(offset, 1, uint64_t(width));
            const uint64_t bits = unsignedAt(offset, width);
            node.kind = marker == 0x33 ? Node::Kind::date : Node::Kind::real;
            // The bits were put together by value, most significant byte first, so the cast gives
            // the same number on hosts of either byte order.
            node.real =
                width == 4 ? double(std::bit_cast<float>(std::uint32_t(bits))) : std::bit_cast<double>(bits);
            return node;
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const uint64_t count = countAt(offset, marker);
            const uint64_t width = (marker >> 4) == 0x6 ? 2 : 1;
            checkObjectBytes(offset, count, width);
            // Added up before the copy is made, so a text over the limit is never allocated.
            // Two-byte texts count twice their length.
            m_copiedBytes += qsizetype(count * width);
            if (m_copiedBytes > m_limits.maximumCopiedBytes)
                throw ParseFailure{
                    u"more than %1 bytes of texts and data"_s.arg(m_limits.maximumCopiedBytes)};
            const char *begin = m_bytes.constData() + offset;
            if ((marker >> 4) == 0x4) {
                node.kind = Node::Kind::data;
                node.data = QByteArray(begin, qsizetype(count));
            } else if ((marker >> 4) == 0x5) {
                node.kind = Node::Kind::text;
                node.text = QString::fromLatin1(begin, qsizetype(count));
            } else {
                node.kind = Node::Kind::text;
                node.text.resize(qsizetype(count));
                // Unit by unit from big-endian bytes; the count is in UTF-16 units, so a surrogate
                // pair takes two.
                for (qsizetype i = 0; i < qsizetype(count); ++i)
                    node.text[i] = QChar(char16_t(unsignedAt(offset + 2 * i, 2)));
            }
            return node;
        }
        case 0x8: {
            // Unlike for integers, the low nibble is the width minus one: 0x80 has 1 byte, 0x83
            // has 4.
            const int width = (marker & 0x0F) + 1;
            if (width > 8)
                throw ParseFailure{u"a UID is wider than 64 bits"_s};
            checkObjectBytes(offset, 1, uint64_t(width));
            node.kind = Node::Kind::uid;
            node.integer = std::int64_t(unsignedAt(offset, width));
            return node;
        }
        case 0xA:
        case 0xD:
            break;
        default:
            throw ParseFailure{u"unknown marker %1"_s.arg(marker)};
        }
        const bool dictionary = (marker >> 4) == 0xD;
        const uint64_t count = countAt(offset, marker);
        // Covers the whole reference list, two per entry in a dictionary, before the loop starts
        // on it.
        checkObjectBytes(offset, count, uint64_t(m_referenceSize) * (dictionary ? 2 : 1));
        // The set holds only the containers on the path from the top object to this one. Each
        // leaves it when finished, so an object may appear in two places but not inside itself.
        if (m_active.contains(reference))
            throw ParseFailure{u"an object contains itself"_s};
        m_active.insert(reference);
        node.kind = dictionary ? Node::Kind::dictionary : Node::Kind::array;
        // All key references come first, then all value references. With 3 entries of 1-byte
        // references at offset 20, keys lie at 20 to 22 and values at 23 to 25.
        const qsizetype values = dictionary ? offset + qsizetype(count) * m_referenceSize : offset;
        for (uint64_t i = 0; i < count; ++i) {
            if (dictionary) {
                Node key = object(referenceAt(offset + qsizetype(i) * m_referenceSize), depth + 1);
                if (key.kind != Node::Kind::text)
                    throw ParseFailure{u"a dictionary key is no text"_s};
                // One key and one item are added per round, so keys[i] belongs to items[i]; the
                // lookup by key relies on it.
                node.keys.push_back(std::move(key.text));
            }
            node.items.push_back(object(referenceAt(values + qsizetype(i) * m_referenceSize), depth + 1));
        }
        m_active.remove(reference);
        return node;
    }

    const QByteArray &m_bytes;
    const ZqBinaryPropertyList::Limits &m_limits;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    uint64_t m_objectCount = 0;
    qsizetype m_tableOffset = 0;
    int m_nodes = 0;
    qsizetype m_copiedBytes = 0;
    QSet<uint64_t> m_active;
};

} // namespace

// Linear search; of duplicate keys the first wins. The pointer leads into this node's items and is
// valid only as long as they are neither changed nor destroyed.
const ZqBinaryPropertyList::Node *ZqBinaryPropertyList::Node::value(QLatin1String key) const
{
    if (kind != Kind::dictionary)
        return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key)
            return &items[i];
    }
    return nullptr;
}

std::optional<ZqBinaryPropertyList::Node> ZqBinaryPropertyList::parse(const QByteArray &bytes,
                                                                      const Limits &limits,
                                                                      QString *error)
{
    try {
        // The error text is written only on failure, so after a success it still holds what the
        // caller put there.
        return Parser(bytes, limits).parse();
    } catch (const ParseFailure &failure) {
        if (error)
            *error = failure.reason;
        return std::nullopt;
    }
}
