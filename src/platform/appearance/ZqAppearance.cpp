// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/appearance/ZqAppearance.h"

#include "foundation/ZqLogger.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// Decides whether the desktop looks dark and turns a fixed table of colour names into CSS colours
// for either look. The look comes from the desktop portal's colour scheme, read over the session
// bus and kept for the process, or from the application palette when the portal's answer does not
// settle it. Each name draws on a palette role or a pair of constants, is given an opacity and is
// then written as CSS text.
struct PortalState {
    // Kept apart from the scheme, because an empty scheme may also mean that the portal was asked
    // and gave no usable answer.
    bool read = false;
    std::optional<uint> scheme;
};

PortalState &portalState()
{
    static PortalState state;
    return state;
}

// Blocks until the portal answers or the timeout passes. Gives nothing when there is no session
// bus, the call fails or the answer is not a number.
std::optional<uint> readPortalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusInterface settings(u"org.freedesktop.portal.Desktop"_s,
                            u"/org/freedesktop/portal/desktop"_s,
                            u"org.freedesktop.portal.Settings"_s,
                            bus);
    // A desktop without the portal must not hold up the first page for long.
    settings.setTimeout(500);
    const QDBusReply<QDBusVariant> reply =
        settings.call(u"Read"_s, u"org.freedesktop.appearance"_s, u"color-scheme"_s);
    if (!reply.isValid())
        return std::nullopt;
    // Read answers a variant inside a variant.
    QVariant value = reply.value().variant();
    // Unwrapped only when there is an inner variant, so a plain number is taken as it stands.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    // A failed conversion also gives 0; the flag tells it from a real 0.
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

// Lightness runs from 0 to 255, and 128 itself counts as light. The windows of fixedPalette() fall
// on their proper sides: 0x32 is 50, dark, and 0xef is 239, light.
bool paletteIsDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// The counterpart of the application palette when the desktop asks for the other look than Qt shows.
QPalette fixedPalette(bool dark)
{
    QPalette palette;
    // Writes the colour into the active, inactive and disabled groups alike, so that names read
    // from another group than the active one find a colour too.
    const auto set = [&](QPalette::ColorRole role, QColor color) {
        palette.setColor(QPalette::All, role, color);
    };
    if (dark) {
        set(QPalette::Window, QColor(0x32, 0x32, 0x32));
        set(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
        set(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        set(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
        set(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
        set(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
        set(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf2));
        set(QPalette::Highlight, QColor(0x2f, 0x7c, 0xd6));
        set(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        set(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
        set(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
        set(QPalette::Mid, QColor(0x48, 0x48, 0x48));
        set(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
        set(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
        set(QPalette::Shadow, QColor(0x00, 0x00, 0x00));
        // Must follow the calls above: they fill the disabled group as well and would overwrite
        // this dimmer text, which "disabledControlText" reads.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7f, 0x7f, 0x7f));
    } else {
        set(QPalette::Window, QColor(0xef, 0xef, 0xef));
        set(QPalette::WindowText, QColor(0x1d, 0x1d, 0x1d));
        set(QPalette::Base, QColor(0xff, 0xff, 0xff));
        set(QPalette::AlternateBase, QColor(0xf5, 0xf5, 0xf5));
        set(QPalette::Text, QColor(0x1d, 0x1d, 0x1d));
        set(QPalette::Button, QColor(0xf7, 0xf7, 0xf7));
        set(QPalette::ButtonText, QColor(0x1d, 0x1d, 0x1d));
        set(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
        set(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        set(QPalette::Link, QColor(0x00, 0x66, 0xcc));
        set(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
        set(QPalette::Mid, QColor(0xb8, 0xb8, 0xb8));
        set(QPalette::Dark, QColor(0x9f, 0x9f, 0x9f));
        set(QPalette::Light, QColor(0xff, 0xff, 0xff));
        set(QPalette::Shadow, QColor(0x76, 0x76, 0x76));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xbe, 0xbe, 0xbe));
    }
    return palette;
}

// Keeps the application's own palette when it already has the look asked for, and takes the fixed
// one only when the two differ. With a window colour of 0xefefef, asking for light gives the
// application palette and asking for dark gives the fixed dark one.
QPalette paletteFor(bool dark)
{
    const QPalette application = QGuiApplication::palette();
    return paletteIsDark(application) == dark ? application : fixedPalette(dark);
}

// Where a name's colour comes from: a palette role (in a colour group), a constant for either look, and
// the opacity it is drawn with.
struct ColorSource {
    // Points at a string literal of the table below, so nothing owns or frees it.
    const char *name;
    // Decides which of the other fields count: with a role the colour comes from the palette and
    // the two constants are ignored; without one the constants are used and the group is ignored.
    std::optional<QPalette::ColorRole> role;
    QRgb light = 0;
    QRgb dark = 0;
    double lightAlpha = 1.0;
    double darkAlpha = 1.0;
    QPalette::ColorGroup group = QPalette::Active;
};

ColorSource role(const char *name,
                 QPalette::ColorRole r,
                 double lightAlpha = 1.0,
                 double darkAlpha = 1.0,
                 QPalette::ColorGroup group = QPalette::Active)
{
    return ColorSource{name, r, 0, 0, lightAlpha, darkAlpha, group};
}

// The colours are plain 0xRRGGBB values: QColor::fromRgb() ignores the alpha byte, so the opacity
// must come from the alpha argument, here the same for both looks. "clear" is thus black with
// opacity 0 and comes out as rgba(0, 0, 0, 0.000).
ColorSource constant(const char *name, QRgb light, QRgb dark, double alpha = 1.0)
{
    return ColorSource{name, std::nullopt, light, dark, alpha, alpha};
}

// Built on first use and constant from then on, which lets sourceOf() hand out pointers into it.
// Its order is also the order of colorNames(), and a new entry here is all a new name needs.
const std::vector<ColorSource> &colorSources()
{
    using P = QPalette;
    static const std::vector<ColorSource> sources = {
        constant("black", 0x000000, 0x000000),
        constant("blue", 0x0000ff, 0x0000ff),
        constant("brown", 0x996633, 0x996633),
        constant("clear", 0x000000, 0x000000, 0.0),
        role("controlAccent", P::Highlight),
        role("controlBackground", P::Base),
        role("control", P::Button),
        role("controlText", P::ButtonText),
        constant("cyan", 0x00ffff, 0x00ffff),
        constant("darkGray", 0x555555, 0x555555),
        role("disabledControlText", P::ButtonText, 1.0, 1.0, P::Disabled),
        constant("findHighlight", 0xffff00, 0xffff00),
        constant("gray", 0x808080, 0x808080),
        constant("green", 0x00ff00, 0x00ff00),
        role("grid", P::Mid),
        role("headerText", P::WindowText),
        role("highlight", P::Light),
        role("keyboardFocusIndicator", P::Highlight, 0.5, 0.5),
        role("label", P::WindowText),
        constant("lightGray", 0xaaaaaa, 0xaaaaaa),
        role("link", P::Link),
        constant("magenta", 0xff00ff, 0xff00ff),
        constant("orange", 0xff8000, 0xff8000),
        role("placeholderText", P::PlaceholderText),
        constant("purple", 0x800080, 0x800080),
        role("quaternaryLabel", P::WindowText, 0.1, 0.1),
        role("quaternarySystemFill", P::WindowText, 0.03, 0.06),
        role("quinaryLabel", P::WindowText, 0.05, 0.05),
        role("quinarySystemFill", P::WindowText, 0.02, 0.04),
        constant("red", 0xff0000, 0xff0000),
        role("secondaryLabel", P::WindowText, 0.5, 0.55),
        role("secondarySystemFill", P::WindowText, 0.08, 0.12),
        role("selectedContentBackground", P::Highlight),
        role("selectedControl", P::Highlight, 0.25, 0.25),
        role("selectedControlText", P::HighlightedText),
        role("selectedMenuItemText", P::HighlightedText),
        role("selectedTextBackground", P::Highlight, 0.35, 0.45),
        role("selectedText", P::Text),
        role("separator", P::WindowText, 0.1, 0.1),
        role("shadow", P::Shadow),
        constant("systemBlue", 0x007aff, 0x0a84ff),
        constant("systemBrown", 0xa2845e, 0xac8e68),
        constant("systemCyan", 0x55bef0, 0x5ac8f5),
        role("systemFill", P::WindowText, 0.1, 0.18),
        constant("systemGray", 0x8e8e93, 0x98989d),
        constant("systemGreen", 0x28cd41, 0x32d74b),
        constant("systemIndigo", 0x5856d6, 0x5e5ce6),
        constant("systemMint", 0x00c7be, 0x66d4cf),
        constant("systemOrange", 0xff9500, 0xff9f0a),
        constant("systemPink", 0xff2d55, 0xff375f),
        constant("systemPurple", 0xaf52de, 0xbf5af2),
        constant("systemRed", 0xff3b30, 0xff453a),
        constant("systemTeal", 0x59adc4, 0x6ac4dc),
        constant("systemYellow", 0xffcc00, 0xffd60a),
        role("tertiaryLabel", P::WindowText, 0.25, 0.25),
        role("tertiarySystemFill", P::WindowText, 0.05, 0.08),
        role("textBackground", P::Base),
        role("text", P::Text),
        role("textInsertionPoint", P::Text),
        role("underPageBackground", P::Dark),
        role("unemphasizedSelectedContentBackground", P::Highlight, 1.0, 1.0, P::Inactive),
        role("unemphasizedSelectedTextBackground", P::Highlight, 0.2, 0.3, P::Inactive),
        role("unemphasizedSelectedText", P::Text),
        constant("white", 0xffffff, 0xffffff),
        role("windowBackground", P::Window),
        role("windowFrameText", P::WindowText),
        constant("yellow", 0xffff00, 0xffff00),
    };
    return sources;
}

// Compares exactly, including case, and gives null for an unknown name. The result stays valid
// because the table is static.
const ColorSource *sourceOf(const QString &name)
{
    for (const ColorSource &source : colorSources()) {
        if (name == QLatin1String(source.name))
            return &source;
    }
    return nullptr;
}

} // namespace

// Asks the portal on the first call only. A scheme the desktop changes later is not noticed here;
// it has to be put in through zqSetPortalColorScheme().
std::optional<uint> zqPortalColorScheme()
{
    PortalState &state = portalState();
    if (!state.read) {
        // Set whatever the read brings, so a desktop that does not answer costs the wait once and
        // not on every call.
        state.read = true;
        state.scheme = readPortalColorScheme();
    }
    return state.scheme;
}

// Overrides whatever was read and marks it as read, so the portal is not asked afterwards. Passing
// nothing leaves the decision to the application palette.
void zqSetPortalColorScheme(std::optional<uint> scheme)
{
    portalState() = PortalState{true, scheme};
}

bool isDarkAppearance()
{
    const std::optional<uint> scheme = zqPortalColorScheme();
    // An empty optional equals no number, so a missing answer passes both tests, as does any
    // scheme other than 1 and 2, and the palette decides.
    if (scheme == 1u)
        return true;
    if (scheme == 2u)
        return false;
    return paletteIsDark(QGuiApplication::palette());
}

QString appearanceModeName()
{
    return isDarkAppearance() ? u"dark"_s : u"light"_s;
}

const QStringList &ZqSystemColors::colorNames()
{
    // The lambda runs once, on the first call; later calls share the same list, which is why a
    // reference can be returned.
    static const QStringList names = [] {
        QStringList list;
        for (const ColorSource &source : colorSources())
            list << QString::fromLatin1(source.name);
        return list;
    }();
    return names;
}

// Opaque colours become #rrggbb, others rgba() with the opacity to three decimals; an invalid
// colour gives nothing. 0x1d1d1d at opacity 0.1 becomes rgba(29, 29, 29, 0.100).
std::optional<QString> ZqSystemColors::cssColor(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // A colour may be held in another form, such as HSV, so it is converted before its channels
    // are read.
    const QColor rgb = color.toRgb();
    // Rounds instead of cutting off: 0.5 is 127.5 and gives 128, not 127.
    const auto channel = [](float value) { return int(std::lround(value * 255.0f)); };
    const int red = channel(rgb.redF());
    const int green = channel(rgb.greenF());
    const int blue = channel(rgb.blueF());
    if (rgb.alphaF() >= 1.0f)
        return QString::asprintf("#%02x%02x%02x", red, green, blue);
    return QString::asprintf("rgba(%d, %d, %d, %.3f)", red, green, blue, double(rgb.alphaF()));
}

// Gives the colour for the look asked for, which need not be the one on screen: paletteFor()
// supplies a matching palette for roles, and constants have a value for each look.
std::optional<QColor> ZqSystemColors::namedColor(const QString &name, bool dark)
{
    const ColorSource *source = sourceOf(name);
    if (!source)
        return std::nullopt;
    QColor color = source->role ? paletteFor(dark).color(source->group, *source->role)
                                : QColor::fromRgb(dark ? source->dark : source->light);
    // Multiplied with the colour's own opacity rather than replacing it, so a translucent palette
    // colour stays translucent: a factor of 0.5 on an opacity of 0.5 leaves 0.25.
    color.setAlphaF(float((dark ? source->darkAlpha : source->lightAlpha) * color.alphaF()));
    return color;
}

// Goes through every name of the table for one look, the current one when none is given. The map
// is sorted by name, not in table order.
QMap<QString, QString> ZqSystemColors::currentColorsDict(std::optional<bool> dark)
{
    // The fallback is worked out even when a look is given, so this call may be the one that first
    // asks the portal.
    const bool isDark = dark.value_or(isDarkAppearance());
    QMap<QString, QString> colors;
    for (const QString &name : colorNames()) {
        const std::optional<QColor> color = namedColor(name, isDark);
        const std::optional<QString> css = color ? cssColor(*color) : std::nullopt;
        // A name without a colour is logged and left out, so the map holds no empty values.
        if (!css) {
            zqLogInfo(u"ZqSystemColors: Could not get color for name '%1'"_s.arg(name));
            continue;
        }
        colors.insert(name, *css);
    }
    return colors;
}
