// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqKeyedArchive.h"

#include "export/ZqBinaryPropertyList.h"
#include "foundation/TimeIntervalExtensions.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <plist/plist.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Writes a QVariant tree as a keyed archive and reads one back under limits. Writer walks the
// tree, appends entries to one flat object table and links them by their index, the UID; entry 0
// stands for nil. Reader starts at the UID under "$top" and follows such links through the parsed
// table, building values depth first. Both raise ArchiveFailure from whatever depth they have
// reached, and the two functions at the end turn it into an error text. Objects of application
// classes go through callbacks, which may refuse them.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

using PlistHandle = std::unique_ptr<void, PlistFree>;

// Archived dates count seconds from 2001-01-01 00:00 UTC.
const QDateTime &archiveEpoch()
{
    // In UTC, so that the seconds do not depend on the machine's time zone.
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

// Written by Writer and demanded by zqKeyedUnarchive; with another name here, archives already
// stored would be refused.
constexpr const char *archiverName = "NSKeyedArchiver";
constexpr uint64_t archiveVersion = 100000;

// A refusal inside the reader or writer; never leaves this file.
struct ArchiveFailure {
    QString reason;
};

// Serves one archive: archive() gives the object table away, so a second call would have none to
// append to. The callback is held by reference and has to outlive the writer.
class Writer
{
public:
    explicit Writer(const ZqArchiveObjectWriter &writeObject)
        : m_writeObject(writeObject)
        , m_objects(plist_new_array())
    {
        // This entry has to come first: encode() returns 0 for nil, so no real object may get that
        // number.
        plist_array_append_item(m_objects.get(), plist_new_string("$null"));
    }

    QByteArray archive(const QVariant &root)
    {
        // The root's number is known only once the tree is encoded. For a list holding the text
        // "a" the table becomes "$null", the list as 1, the text as 2 and the NSArray class as 3;
        // the root is 1.
        const uint64_t rootUid = encode(root);
        PlistHandle top(plist_new_dict());
        plist_dict_set_item(top.get(), "$archiver", plist_new_string(archiverName));
        plist_t topDict = plist_new_dict();
        plist_dict_set_item(topDict, "root", plist_new_uid(rootUid));
        plist_dict_set_item(top.get(), "$top", topDict);
        // The dictionary takes ownership of the table, hence release(); a handle that still held
        // it would free it a second time.
        plist_dict_set_item(top.get(), "$objects", m_objects.release());
        plist_dict_set_item(top.get(), "$version", plist_new_uint(archiveVersion));
        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(top.get(), &bytes, &length);
        if (!bytes)
            throw ArchiveFailure{u"the property list could not be written"_s};
        // QByteArray makes its own copy, as the buffer belongs to libplist and goes back to it.
        QByteArray result(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
        return result;
    }

private:
    // Takes ownership of the node and returns its UID. With only "$null" in the table, the next
    // node makes the size 2 and gets 1.
    uint64_t append(plist_t node)
    {
        plist_array_append_item(m_objects.get(), node);
        return plist_array_get_size(m_objects.get()) - 1;
    }

    // The archiver numbers a container before its members; the placeholder keeps that order.
    uint64_t reserve() { return append(plist_new_string("$null")); }

    // Puts the finished node in the place reserve() kept and takes ownership of it; libplist frees
    // the placeholder. A reserved number that is never filled would be read back as the text
    // "$null".
    void fill(uint64_t uid, plist_t node) { plist_array_set_item(m_objects.get(), node, uint32_t(uid)); }

    // Writes a class entry on first use and returns the same number afterwards, so a hundred dates
    // share one NSDate entry. The lookup goes by the first name alone: chains that begin with the
    // same name must be equal, or the later ones get the superclasses of the first. NSObject is
    // added here, which is why the chains leave it out.
    uint64_t classUid(const QStringList &chain)
    {
        const QString name = chain.value(0);
        if (const auto found = m_classes.constFind(name); found != m_classes.constEnd())
            return *found;
        plist_t classDict = plist_new_dict();
        plist_t classes = plist_new_array();
        for (const QString &member : chain)
            plist_array_append_item(classes, plist_new_string(member.toUtf8().constData()));
        plist_array_append_item(classes, plist_new_string("NSObject"));
        plist_dict_set_item(classDict, "$classes", classes);
        plist_dict_set_item(classDict, "$classname", plist_new_string(name.toUtf8().constData()));
        const uint64_t uid = append(classDict);
        m_classes.insert(name, uid);
        return uid;
    }

    // Containers are owned here until they are attached: a member that cannot be archived throws.
    plist_t uidArray(const QVariantList &values)
    {
        // Holds only numbers; the members themselves go into the object table, so deep nesting in
        // the value adds no nesting to the property list.
        PlistHandle array(plist_new_array());
        for (const QVariant &value : values)
            plist_array_append_item(array.get(), plist_new_uid(encode(value)));
        return array.release();
    }

    // Appends the value and everything below it to the table and returns its UID. Equal values are
    // not merged: the text "a" used twice makes two entries. Nil adds no entry, as its references
    // all point to 0.
    uint64_t encode(const QVariant &value)
    {
        if (!value.isValid())
            return 0;
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            // libplist takes C strings; a NUL would cut the text short without a word.
            if (text.contains('\0'))
                throw ArchiveFailure{u"a text holds a NUL character"_s};
            return append(plist_new_string(text.constData()));
        }
        case QMetaType::Bool:
            return append(plist_new_bool(value.toBool()));
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Property lists keep integers as 64-bit patterns; negative numbers travel as their two's
            // complement, as the platform writes them.
            return append(plist_new_uint(uint64_t(value.toLongLong())));
        case QMetaType::Double:
            return append(plist_new_real(value.toDouble()));
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return append(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
        }
        case QMetaType::QDateTime: {
            const uint64_t uid = reserve();
            PlistHandle dict(plist_new_dict());
            // A date 90500 milliseconds after the epoch is stored as 90.5, one before the epoch as
            // a negative number.
            const double seconds = double(archiveEpoch().msecsTo(value.toDateTime())) / 1000.0;
            plist_dict_set_item(dict.get(), "NS.time", plist_new_real(seconds));
            plist_dict_set_item(dict.get(), "$class", plist_new_uid(classUid({u"NSDate"_s})));
            fill(uid, dict.release());
            return uid;
        }
        // toList() turns a QStringList into a list of text values, so both types are written alike
        // and both come back as a QVariantList.
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            const uint64_t uid = reserve();
            PlistHandle dict(plist_new_dict());
            plist_dict_set_item(dict.get(), "NS.objects", uidArray(value.toList()));
            plist_dict_set_item(dict.get(), "$class", plist_new_uid(classUid({u"NSArray"_s})));
            fill(uid, dict.release());
            return uid;
        }
        case QMetaType::QVariantMap: {
            const uint64_t uid = reserve();
            const QVariantMap map = value.toMap();
            // keys() and values() both follow the map's key order, so the two arrays match index
            // by index: b=2 and a=1 give the keys a, b and the objects 1, 2.
            QVariantList keys;
            for (const QString &key : map.keys())
                keys.append(key);
            PlistHandle dict(plist_new_dict());
            plist_dict_set_item(dict.get(), "NS.keys", uidArray(keys));
            plist_dict_set_item(dict.get(), "NS.objects", uidArray(map.values()));
            plist_dict_set_item(dict.get(), "$class", plist_new_uid(classUid({u"NSDictionary"_s})));
            fill(uid, dict.release());
            return uid;
        }
        default:
            return encodeObject(value);
        }
    }

    // Asks the callback for the archived form before a number is reserved. An unset callback, no
    // answer or an empty class chain refuses the whole archive. Each field becomes a reference
    // into the table, even for a plain value, and a nil field becomes a reference to 0.
    uint64_t encodeObject(const QVariant &value)
    {
        const std::optional<ZqArchivedObject> object = m_writeObject ? m_writeObject(value) : std::nullopt;
        if (!object || object->classChain.isEmpty())
            throw ArchiveFailure{
                u"a value of type %1 cannot be archived"_s.arg(QString::fromLatin1(value.metaType().name()))};
        const uint64_t uid = reserve();
        PlistHandle dict(plist_new_dict());
        for (const auto &[key, field] : object->fields)
            plist_dict_set_item(dict.get(), key.toUtf8().constData(), plist_new_uid(encode(field)));
        plist_dict_set_item(dict.get(), "$class", plist_new_uid(classUid(object->classChain)));
        fill(uid, dict.release());
        return uid;
    }

    const ZqArchiveObjectWriter &m_writeObject;
    // Owned here until archive() attaches it, so a throw during encoding frees what was built so
    // far.
    PlistHandle m_objects;
    QHash<QString, uint64_t> m_classes;
};

using Node = ZqBinaryPropertyList::Node;

// Serves plain date entries and NSDate objects alike. The finite test is needed besides the range
// test: a NaN compares false with the bound and would pass it.
QDateTime dateOf(double seconds)
{
    // Beyond about ±280 million years QDateTime has no instant to offer.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 8.0e12)
        throw ArchiveFailure{u"a date lies out of range"_s};
    return archiveEpoch().addMSecs(zqMillisecondsFromSeconds(seconds));
}

// Serves one archive, as the value count and the set of open objects run through the whole read.
// The table, class set, callback and limits are held by reference and must outlive the reader.
class Reader
{
public:
    Reader(const Node &objects,
           const QSet<QString> &allowedClasses,
           const ZqArchiveObjectReader &readObject,
           const ZqUnarchiveLimits &limits)
        : m_objects(objects.items)
        , m_allowedClasses(allowedClasses)
        , m_readObject(readObject)
        , m_limits(limits)
    {
    }

    // The depth is that of the value referred to: 0 for the root, one more for each container or
    // object around it.
    QVariant decode(const Node &reference, int depth)
    {
        if (reference.kind != Node::Kind::uid)
            throw ArchiveFailure{u"a reference is not a UID"_s};
        return decodeUid(uint64_t(reference.integer), depth);
    }

private:
    QVariant decodeUid(uint64_t uid, int depth)
    {
        // Tested before the table is indexed. A negative UID has become a huge number through the
        // cast and fails here as well.
        if (uid >= m_objects.size())
            throw ArchiveFailure{u"reference %1 lies outside the object table"_s.arg(uid)};
        // Nil and containers count too, so an array of three texts makes four values.
        if (++m_values > m_limits.maximumValues)
            throw ArchiveFailure{u"more than %1 values"_s.arg(m_limits.maximumValues)};
        // With a limit of 32, a value 32 levels below the root is still read and one at level 33
        // is refused.
        if (depth > m_limits.maximumDepth)
            throw ArchiveFailure{u"nested deeper than %1"_s.arg(m_limits.maximumDepth)};
        if (uid == 0)
            return QVariant(); // the archiver's "$null"
        const Node &node = m_objects[uid];
        if (node.kind != Node::Kind::dictionary)
            return scalarOf(node);
        // Only dictionaries can lead on to other entries, so the rest have returned already. The
        // set holds the objects on the path from the root to here, not those read before: two
        // members that refer to the same object are no cycle, and the object is decoded twice.
        if (m_active.contains(uid))
            throw ArchiveFailure{u"object %1 contains itself"_s.arg(uid)};
        m_active.insert(uid);
        QVariant value = decodeInstance(node, depth);
        // Left in the set, the object would look like a cycle at its next reference. After a throw
        // it does stay in, but the reader is not used again then.
        m_active.remove(uid);
        return value;
    }

    // Reads entries and inline fields that carry their value themselves. Null, UID, array and
    // dictionary nodes are refused, since containers have to come as objects with a class.
    static QVariant scalarOf(const Node &node)
    {
        switch (node.kind) {
        case Node::Kind::text:
            return node.text;
        case Node::Kind::boolean:
            return node.boolean;
        case Node::Kind::integer:
            return qint64(node.integer);
        case Node::Kind::real:
            return node.real;
        case Node::Kind::data:
            return node.data;
        case Node::Kind::date:
            return dateOf(node.real);
        default:
            throw ArchiveFailure{u"a value has an unexpected form"_s};
        }
    }

    // Follows "$class" into the table without counting it as a value; the "$classes" list is not
    // consulted. An entry that is no dictionary yields no "$classname" and is refused like one
    // without a name.
    QString classNameOf(const Node &instance) const
    {
        const Node *classReference = instance.value("$class"_L1);
        if (!classReference || classReference->kind != Node::Kind::uid)
            throw ArchiveFailure{u"an object has no class"_s};
        const uint64_t uid = uint64_t(classReference->integer);
        if (uid == 0 || uid >= m_objects.size())
            throw ArchiveFailure{u"a class reference lies outside the object table"_s};
        const Node *name = m_objects[uid].value("$classname"_L1);
        if (!name || name->kind != Node::Kind::text)
            throw ArchiveFailure{u"a class has no name"_s};
        return name->text;
    }

    // Checks the kind along with the presence, so callers can use the matching member at once. The
    // reference points into the parsed tree.
    static const Node &field(const Node &instance, const char *key, Node::Kind kind)
    {
        const Node *node = instance.value(QLatin1String(key));
        if (!node || node->kind != kind)
            throw ArchiveFailure{u"the field %1 is missing or of the wrong form"_s.arg(QLatin1String(key))};
        return *node;
    }

    // Chooses by class name. The platform classes are tried first and so need no place in the
    // allowed set. Mutable classes give the same kinds as the others, so that difference is lost
    // on reading.
    QVariant decodeInstance(const Node &instance, int depth)
    {
        const QString className = classNameOf(instance);
        if (className == "NSArray"_L1 || className == "NSMutableArray"_L1) {
            QVariantList values;
            // A nil member stays in the list as an invalid QVariant, so the others keep their
            // positions.
            for (const Node &reference : field(instance, "NS.objects", Node::Kind::array).items)
                values.append(decode(reference, depth + 1));
            return values;
        }
        if (className == "NSDictionary"_L1 || className == "NSMutableDictionary"_L1) {
            const Node &keys = field(instance, "NS.keys", Node::Kind::array);
            const Node &objects = field(instance, "NS.objects", Node::Kind::array);
            // Has to hold before the loop, which uses one index for both arrays.
            if (keys.items.size() != objects.items.size())
                throw ArchiveFailure{u"a dictionary has not as many keys as values"_s};
            QVariantMap map;
            for (std::size_t i = 0; i < keys.items.size(); ++i) {
                const QVariant key = decode(keys.items[i], depth + 1);
                if (key.typeId() != QMetaType::QString)
                    throw ArchiveFailure{u"a dictionary key is not a text"_s};
                // insert() replaces, so the last value of a repeated key wins; the earlier ones
                // have still been counted.
                map.insert(key.toString(), decode(objects.items[i], depth + 1));
            }
            return map;
        }
        if (className == "NSString"_L1 || className == "NSMutableString"_L1)
            return field(instance, "NS.string", Node::Kind::text).text;
        if (className == "NSData"_L1 || className == "NSMutableData"_L1)
            return field(instance, "NS.data", Node::Kind::data).data;
        if (className == "NSDate"_L1) {
            // The time may be a real or an integer, which field() with its single kind cannot
            // express.
            const Node *time = instance.value("NS.time"_L1);
            if (!time || (time->kind != Node::Kind::real && time->kind != Node::Kind::integer))
                throw ArchiveFailure{u"a date has no time"_s};
            return dateOf(time->kind == Node::Kind::real ? time->real : double(time->integer));
        }
        if (!m_allowedClasses.contains(className))
            throw ArchiveFailure{u"the class %1 is not allowed"_s.arg(className)};
        return decodeObject(className, instance, depth);
    }

    // Decodes the fields first, so the callback sees nested objects already built. A field is
    // either a reference, read one level deeper, or a plain value stored in place, which does not
    // count towards the limits.
    QVariant decodeObject(const QString &className, const Node &instance, int depth)
    {
        QVariantMap fields;
        for (std::size_t i = 0; i < instance.keys.size(); ++i) {
            if (instance.keys[i] == "$class"_L1)
                continue;
            const Node &value = instance.items[i];
            QVariant decoded = value.kind == Node::Kind::uid ? decode(value, depth + 1) : scalarOf(value);
            if (decoded.isValid())
                fields.insert(instance.keys[i], std::move(decoded));
        }
        std::optional<QVariant> object = m_readObject ? m_readObject(className, fields) : std::nullopt;
        if (!object)
            throw ArchiveFailure{u"an object of class %1 was refused"_s.arg(className)};
        return *std::move(object);
    }

    const std::vector<Node> &m_objects;
    const QSet<QString> &m_allowedClasses;
    const ZqArchiveObjectReader &m_readObject;
    const ZqUnarchiveLimits &m_limits;
    QSet<uint64_t> m_active;
    int m_values = 0;
};

} // namespace

// Each call has a writer of its own, so no numbering carries over. The error pointer may be null,
// and on success its text is left as it was.
std::optional<QByteArray> zqKeyedArchive(const QVariant &value,
                                         const ZqArchiveObjectWriter &writeObject,
                                         QString *error)
{
    try {
        return Writer(writeObject).archive(value);
    } catch (const ArchiveFailure &failure) {
        if (error)
            *error = failure.reason;
        return std::nullopt;
    }
}

// Checks from the outside in: the size before parsing, then the archiver name, the table and the
// top, before an object is read. "$version" is not looked at. The property list parser runs with
// its own default limits; those given here bound the bytes and the decoded tree.
ZqUnarchiveResult zqKeyedUnarchive(const QByteArray &bytes,
                                   const QSet<QString> &allowedClasses,
                                   const ZqArchiveObjectReader &readObject,
                                   const ZqUnarchiveLimits &limits)
{
    if (bytes.size() > limits.maximumBytes)
        return {std::nullopt, u"the archive is larger than %1 bytes"_s.arg(limits.maximumBytes)};
    QString error;
    const std::optional<Node> root = ZqBinaryPropertyList::parse(bytes, {}, &error);
    if (!root)
        return {std::nullopt, u"the property list does not parse: "_s + error};
    try {
        // A property list whose root is no dictionary has no value for this key and is refused
        // here too.
        const Node *archiver = root->value("$archiver"_L1);
        if (!archiver || archiver->kind != Node::Kind::text || archiver->text != QLatin1String(archiverName))
            throw ArchiveFailure{u"the archive names no keyed archiver"_s};
        const Node *objects = root->value("$objects"_L1);
        const Node *top = root->value("$top"_L1);
        if (!objects || objects->kind != Node::Kind::array || !top || top->kind != Node::Kind::dictionary)
            throw ArchiveFailure{u"the archive has no object table or top"_s};
        const Node *rootReference = top->value("root"_L1);
        if (!rootReference)
            throw ArchiveFailure{u"the archive has no root object"_s};
        return {Reader(*objects, allowedClasses, readObject, limits).decode(*rootReference, 0), QString()};
    } catch (const ArchiveFailure &failure) {
        return {std::nullopt, failure.reason};
    }
}
