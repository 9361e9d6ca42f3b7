// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRDorvaneSettings.h"

#include "foundation/ZqLogger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Keeps a dictionary of settings in memory and converts it to and from a property-list file
// through libplist. Reading runs from the file's bytes through toVariant() into m_data, laid over
// the defaults; changes only mark the store dirty until synchronize() or flush() sends m_data
// through fromVariant() and out as XML. m_lock guards m_data and m_dirty, and it is recursive
// because synchronize() calls flush() while holding it. The destructor makes a last attempt to
// save pending changes.
struct PlistFree {
    // Frees a node together with its children, so a PlistHandle may own only a root or a node not
    // yet attached to a container.
    void operator()(plist_t node) const { plist_free(node); }
};

using PlistHandle = std::unique_ptr<void, PlistFree>;

// Property-list dates count seconds from 2001-01-01 00:00 UTC.
const QDateTime &plistEpoch()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

// Copies everything out of the node, recursively, so the result outlives the tree. Child nodes are
// only borrowed from their container and must not be freed here; a node type without a case
// becomes an invalid QVariant.
QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        QString value = QString::fromUtf8(text);
        // The library allocates the text for the caller, so it is freed once QString has its own
        // copy; the data bytes below follow the same rule.
        free(text);
        return value;
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray value(bytes, qsizetype(length));
        free(bytes);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Microseconds are cut to whole milliseconds, the resolution of QDateTime: 86400 s and
        // 1999 µs give 2001-01-02 00:00:00.001 UTC.
        return plistEpoch().addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            // A null key marks the end of the dictionary. Each key is allocated for the caller and
            // freed in the loop, while the value still belongs to the dictionary.
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), toVariant(value));
            free(key);
        }
        free(iterator);
        return map;
    }
    default:
        return {};
    }
}

// None for a value that has no property-list form.
plist_t fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // NaN and the infinities count as having no property-list form, which makes the whole
        // write fail.
        return std::isfinite(number) ? plist_new_real(number) : nullptr;
    }
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 msecs = plistEpoch().msecsTo(value.toDateTime());
        // Rounds down, not towards zero, so that the microseconds are never negative: -1500 ms
        // gives -2 s and 500000 µs. Plain division would give -1 s and a remainder of -500 ms.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        return plist_new_date(int32_t(seconds), int32_t((msecs - seconds * 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // The handle frees the partly filled array if an item cannot be converted. One such item
        // fails its container and so every level above it, instead of being dropped silently.
        PlistHandle array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = fromVariant(item);
            if (!node)
                return nullptr;
            // From here the array owns the node, so it must not be freed separately.
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistHandle dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = fromVariant(it.value());
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        // Hands ownership to the caller, which either attaches the node to a container or holds it
        // in a PlistHandle.
        return dict.release();
    }
    default:
        return nullptr;
    }
}

std::optional<QString> pathFrom(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u"file:"_s)) {
        const QUrl url(text);
        if (!url.isLocalFile())
            return std::nullopt;
        return url.toLocalFile();
    }
    return text;
}

} // namespace

ZRDorvaneSettings::ZRDorvaneSettings(const QVariantMap &defaults, QObject *parent)
    : QObject(parent)
    , m_data(defaults)
{
}

ZRDorvaneSettings::ZRDorvaneSettings(const QString &path, const QVariantMap &defaults, QObject *parent)
    : QObject(parent)
    , m_path(pathFrom(path))
    , m_data(defaults)
{
    if (!m_path)
        return;
    // Entries of the file replace defaults with the same key, and defaults it lacks stay. m_dirty
    // remains false, so opening a store and closing it writes nothing. If the file cannot be read,
    // the defaults stand alone.
    if (const std::optional<QVariantMap> stored = readPropertyList(*m_path)) {
        for (auto it = stored->cbegin(); it != stored->cend(); ++it)
            m_data.insert(it.key(), it.value());
    }
}

ZRDorvaneSettings::~ZRDorvaneSettings()
{
    // The result is dropped, as nobody can act on it any more; a failed write is only logged, and
    // its changes are lost with the object.
    synchronize();
}

bool ZRDorvaneSettings::isDirty() const
{
    std::lock_guard locker(m_lock);
    return m_dirty;
}

QVariantMap ZRDorvaneSettings::data() const
{
    std::lock_guard locker(m_lock);
    return m_data;
}

// Replaces the whole dictionary, defaults included, and marks it dirty even when nothing differs.
// Unlike setValue() it emits no signals.
void ZRDorvaneSettings::setData(const QVariantMap &data)
{
    std::lock_guard locker(m_lock);
    m_data = data;
    m_dirty = true;
}

QVariant ZRDorvaneSettings::value(const QString &key) const
{
    std::lock_guard locker(m_lock);
    return m_data.value(key);
}

void ZRDorvaneSettings::setValue(const QString &key, const QVariant &value)
{
    {
        std::lock_guard locker(m_lock);
        const auto current = m_data.constFind(key);
        const bool present = current != m_data.cend();
        // Removing an absent key or storing an equal value ends here, with no signals and no dirty
        // mark, so repeated assignments from an interface cause no file writes.
        if (!value.isValid() ? !present : (present && current.value() == value))
            return;
    }
    // Observers run outside the lock, so that they may read the store.
    Q_EMIT valueWillChange(key);
    {
        std::lock_guard locker(m_lock);
        if (value.isValid())
            m_data.insert(key, value);
        else
            m_data.remove(key);
        m_dirty = true;
    }
    Q_EMIT valueChanged(key);
}

bool ZRDorvaneSettings::setValueForUndefinedKey(const QString &key, const QVariant &value)
{
    setValue(key, value);
    // Also writes changes left pending by earlier calls. A store without a file returns false
    // after a change, although the new value is kept in memory.
    return synchronize();
}

bool ZRDorvaneSettings::flush()
{
    // Held during the whole write, so no change can slip in between saving m_data and clearing
    // m_dirty and then be taken for saved.
    std::lock_guard locker(m_lock);
    if (!m_path) {
        zqLogWarning(u"#settings the store has no file; its changes stay in memory"_s);
        return false;
    }
    if (!writePropertyList(*m_path, m_data))
        return false;
    m_dirty = false;
    return true;
}

bool ZRDorvaneSettings::synchronize()
{
    std::lock_guard locker(m_lock);
    if (!m_dirty)
        return true;
    return flush();
}

std::optional<QVariantMap> ZRDorvaneSettings::readPropertyList(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives no log line, unlike one that opens but does not parse.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariantMap> map = readPropertyListData(file.readAll());
    if (!map)
        zqLogWarning(u"#settings %1 is not a dictionary property list; using the defaults"_s.arg(path));
    return map;
}

std::optional<QVariantMap> ZRDorvaneSettings::readPropertyListData(const QByteArray &bytes)
{
    // The upper bound keeps the cast to uint32_t below from cutting the length.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    // Takes ownership before the checks, so a parsed root that is not a dictionary is freed on the
    // early return too.
    PlistHandle handle(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    return toVariant(root).toMap();
}

bool ZRDorvaneSettings::writePropertyList(const QString &path, const QVariantMap &map)
{
    // The map is converted completely before the file is touched, so a value that cannot be stored
    // leaves the existing file as it was.
    PlistHandle root(fromVariant(map));
    if (!root) {
        zqLogError(u"#settings a value of %1 has no property-list form; not written"_s.arg(path));
        return false;
    }
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        zqLogError(u"#settings %1 could not be serialised"_s.arg(path));
        return false;
    }
    const QByteArray bytes(xml, qsizetype(length));
    // The buffer belongs to libplist and is released with its own function, after the bytes have
    // been copied.
    plist_to_xml_free(xml);
    QSaveFile file(path);
    // The order matters: commit() runs only after a complete write. On any earlier failure
    // QSaveFile discards its temporary file and the previous settings stay in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        zqLogError(u"#settings writing %1 failed: %2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}
