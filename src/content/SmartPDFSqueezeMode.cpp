// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFSqueezeMode.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <cmath>
#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Keeps the compression presets of the process and converts them from and to JSON. All callers
// share one locked list: presets() fills it with the built-in presets on first use unless
// setPresets() came earlier, and mode() searches a copy. loadPresetsFromUserDefaults() sends the
// stored JSON through presetsFromDefinitions() and decode(), and replaces the list only when every
// entry could be read. Copies of the list share the preset objects, so a change made through one
// pointer shows wherever that preset is held.
struct PresetList {
    std::mutex lock;
    QList<SmartPDFSqueezeMode::Pointer> modes;
    // Kept apart from the list being empty: after setPresets() with an empty list, presets()
    // returns none and does not bring the built-in ones back.
    bool made = false;
};

PresetList &presetList()
{
    // Made on the first call, which C++ guarantees to happen once even with several threads; the
    // lock inside protects the contents afterwards.
    static PresetList list;
    return list;
}

// JSON has a single number type, so 72 and 72.0 are both accepted as 72, while 72.5 and the string
// "72" are refused. A missing key arrives as an undefined value and gives none too.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast because converting a double that does not fit into an
    // int is undefined.
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// One table row serves both directions, value to text and text to value. The color and method
// texts are what encode() writes, so changing one makes presets stored with the old text
// unreadable.
template <typename Enum> struct CaseText {
    Enum value;
    const char *text;
};

constexpr CaseText<SmartPDFSqueezeColors> colorTexts[] = {
    {SmartPDFSqueezeColors::colors, "colors"},
    {SmartPDFSqueezeColors::graytones, "graytones"},
    {SmartPDFSqueezeColors::blackAndWhite, "blackAndWhite"},
};
constexpr CaseText<SmartPDFSqueezeMethod> methodTexts[] = {
    {SmartPDFSqueezeMethod::best, "best"},
    {SmartPDFSqueezeMethod::original, "original"},
};
// These texts are also the ids of the built-in presets, so a changed text changes what mode()
// finds.
constexpr CaseText<SmartPDFSqueezePresetModes> presetTexts[] = {
    {SmartPDFSqueezePresetModes::strong, "strong"},
    {SmartPDFSqueezePresetModes::medium, "medium"},
    {SmartPDFSqueezePresetModes::low, "low"},
};

// The table's length is deduced, so a table can grow without a change here. A value without a row
// gives a null string.
template <typename Enum, size_t count> QString textOf(const CaseText<Enum> (&table)[count], Enum value)
{
    for (const CaseText<Enum> &entry : table) {
        if (entry.value == value)
            return QString::fromLatin1(entry.text);
    }
    return {};
}

// The comparison is exact, including upper and lower case: "Colors" does not match "colors".
template <typename Enum, size_t count>
std::optional<Enum> caseNamed(const CaseText<Enum> (&table)[count], const QString &text)
{
    for (const CaseText<Enum> &entry : table) {
        if (text == QLatin1String(entry.text))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace

QString smartText(SmartPDFSqueezeColors colors)
{
    return textOf(colorTexts, colors);
}

QString smartText(SmartPDFSqueezeMethod method)
{
    return textOf(methodTexts, method);
}

QString smartText(SmartPDFSqueezePresetModes mode)
{
    return textOf(presetTexts, mode);
}

std::optional<SmartPDFSqueezeColors> smartSqueezeColors(const QString &text)
{
    return caseNamed(colorTexts, text);
}

std::optional<SmartPDFSqueezeMethod> smartSqueezeMethod(const QString &text)
{
    return caseNamed(methodTexts, text);
}

// Takes the numbers as given; the limits for dpi and quality are applied in
// presetsFromDefinitions().
SmartPDFSqueezeMode::SmartPDFSqueezeMode(QString id,
                                         QString title,
                                         int dpi,
                                         int quality,
                                         SmartPDFSqueezeColors colors,
                                         SmartPDFSqueezeMethod method)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_dpi(dpi)
    , m_quality(quality)
    , m_colors(colors)
    , m_method(method)
{
}

QJsonObject SmartPDFSqueezeMode::encode() const
{
    // decode() reads these same keys and requires all of them, so a key renamed or dropped here
    // must be changed there as well.
    return QJsonObject{
        {u"id"_s, m_id},
        {u"title"_s, m_title},
        {u"dpi"_s, m_dpi},
        {u"quality"_s, m_quality},
        {u"colors"_s, smartText(m_colors)},
        {u"method"_s, smartText(m_method)},
    };
}

// Returns a whole preset or null and fills in no defaults. Ranges are not checked here: a dpi of
// 100000 passes and is left to the caller.
SmartPDFSqueezeMode::Pointer SmartPDFSqueezeMode::decode(const QJsonObject &object)
{
    const QJsonValue id = object.value(u"id"_s);
    const QJsonValue title = object.value(u"title"_s);
    const std::optional<int> dpi = wholeNumber(object.value(u"dpi"_s));
    const std::optional<int> quality = wholeNumber(object.value(u"quality"_s));
    const QJsonValue colorsText = object.value(u"colors"_s);
    const QJsonValue methodText = object.value(u"method"_s);
    if (!id.isString() || !title.isString() || !dpi || !quality || !colorsText.isString()
        || !methodText.isString())
        return nullptr;
    const auto colors = smartSqueezeColors(colorsText.toString());
    const auto method = smartSqueezeMethod(methodText.toString());
    // Reached when both texts are strings but at least one is not in its table.
    if (!colors || !method)
        return nullptr;
    return std::make_shared<SmartPDFSqueezeMode>(id.toString(),
                                                 title.toString(),
                                                 *dpi,
                                                 *quality,
                                                 *colors,
                                                 *method);
}

QList<SmartPDFSqueezeMode::Pointer> SmartPDFSqueezeMode::builtInPresets()
{
    // The title goes through zqLocalized() when the preset is made. presets() keeps the list it
    // made, so the title is not looked up again on later calls.
    const auto preset = [](SmartPDFSqueezePresetModes id, const QString &title, int dpi, int quality) {
        return std::make_shared<SmartPDFSqueezeMode>(smartText(id),
                                                     zqLocalized(title),
                                                     dpi,
                                                     quality,
                                                     SmartPDFSqueezeColors::colors,
                                                     SmartPDFSqueezeMethod::best);
    };
    return {
        preset(SmartPDFSqueezePresetModes::strong, u"Strong Compression"_s, 72, 25),
        preset(SmartPDFSqueezePresetModes::medium, u"Medium Compression"_s, 144, 50),
        preset(SmartPDFSqueezePresetModes::low, u"Low Compression"_s, 300, 75),
    };
}

QList<SmartPDFSqueezeMode::Pointer> SmartPDFSqueezeMode::presets()
{
    PresetList &list = presetList();
    std::lock_guard guard(list.lock);
    if (!list.made) {
        // Runs with the lock held, so builtInPresets() must not call presets() or setPresets(): a
        // std::mutex cannot be locked twice by the same thread.
        list.modes = builtInPresets();
        list.made = true;
    }
    // The copy is made before the guard releases the lock, so the caller can walk its list while
    // another thread replaces the shared one.
    return list.modes;
}

void SmartPDFSqueezeMode::setPresets(QList<Pointer> presets)
{
    PresetList &list = presetList();
    std::lock_guard guard(list.lock);
    list.modes = std::move(presets);
    list.made = true;
}

SmartPDFSqueezeMode::Pointer SmartPDFSqueezeMode::mode(const QString &id)
{
    // Walks a copy, so the lock is not held during the search. With duplicate ids the first one in
    // the list wins.
    for (const Pointer &mode : presets()) {
        if (mode->id() == id)
            return mode;
    }
    return nullptr;
}

std::optional<QList<SmartPDFSqueezeMode::Pointer>> SmartPDFSqueezeMode::presetsFromDefinitions(
    const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An empty array is refused like broken JSON; if accepted, it would replace the presets with
    // none.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().isEmpty()) {
        zqLogWarning(u"#pdf SqueezeModeDefinitions is no list of presets; the built-in presets stay"_s);
        return std::nullopt;
    }
    QList<Pointer> modes;
    for (const QJsonValue &value : document.array()) {
        Pointer mode = value.isObject() ? decode(value.toObject()) : nullptr;
        // One bad entry, such as a number in place of an object, discards the whole list including
        // the good entries before it.
        if (!mode) {
            zqLogWarning(
                u"#pdf SqueezeModeDefinitions holds a malformed preset; the built-in presets stay"_s);
            return std::nullopt;
        }
        // A hand-edited value must not make page images huge or empty.
        mode->setDpi(std::clamp(mode->dpi(), minimumDpi, maximumDpi));
        // A number out of range does not make the preset malformed; it moves to the nearest limit.
        // The preset was just made by decode() and is in no shared list yet, so it can still be
        // changed without a lock.
        mode->setQuality(std::clamp(mode->quality(), minimumQuality, maximumQuality));
        modes.append(mode);
    }
    return modes;
}

bool SmartPDFSqueezeMode::loadPresetsFromUserDefaults()
{
    // QSettings without arguments goes by the application's organization and application names, so
    // these have to be set before this call.
    const QVariant stored = QSettings().value(u"SqueezeModeDefinitions"_s);
    // Nothing stored is the ordinary case and gets no warning.
    if (!stored.isValid())
        return false;
    // A byte array is used unchanged and other types go by way of their text. A type without a
    // text form ends as empty JSON, which presetsFromDefinitions() refuses.
    const QByteArray json =
        stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : stored.toString().toUtf8();
    const auto modes = presetsFromDefinitions(json);
    if (!modes)
        return false;
    // Reached only with a complete list; each earlier return leaves the presets in use as they
    // were.
    setPresets(*modes);
    return true;
}
