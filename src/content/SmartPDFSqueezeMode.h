// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// How colours are kept when page images are compressed; coded as its text value.
enum class SmartPDFSqueezeColors { colors, graytones, blackAndWhite };
// How page images are compressed; coded as its text value.
enum class SmartPDFSqueezeMethod { best, original };
// The identifiers of the built-in presets.
enum class SmartPDFSqueezePresetModes { strong, medium, low };

QString smartText(SmartPDFSqueezeColors colors);
QString smartText(SmartPDFSqueezeMethod method);
QString smartText(SmartPDFSqueezePresetModes mode);
// The case whose text value is exactly text; none for any other text.
std::optional<SmartPDFSqueezeColors> smartSqueezeColors(const QString &text);
std::optional<SmartPDFSqueezeMethod> smartSqueezeMethod(const QString &text);

// A compression preset: the resolution page images are brought down to and the quality they are
// compressed at. Shared: whoever holds a mode shares it with the preset list it came from. Equal when
// the ids are. The preset list is process-wide; replace it from the main thread.
class SmartPDFSqueezeMode
{
public:
    using Pointer = std::shared_ptr<SmartPDFSqueezeMode>;

    // The range a preset read from the user's settings is held to.
    static constexpr int minimumDpi = 36;
    static constexpr int maximumDpi = 600;
    static constexpr int minimumQuality = 1;
    static constexpr int maximumQuality = 100;

    SmartPDFSqueezeMode(QString id,
                        QString title,
                        int dpi,
                        int quality,
                        SmartPDFSqueezeColors colors,
                        SmartPDFSqueezeMethod method);

    const QString &id() const { return m_id; }

    const QString &title() const { return m_title; }

    void setTitle(const QString &title) { m_title = title; }

    // Target resolution in dots per inch.
    int dpi() const { return m_dpi; }

    void setDpi(int dpi) { m_dpi = dpi; }

    // Quality in percent.
    int quality() const { return m_quality; }

    void setQuality(int quality) { m_quality = quality; }

    SmartPDFSqueezeColors colors() const { return m_colors; }

    void setColors(SmartPDFSqueezeColors colors) { m_colors = colors; }

    SmartPDFSqueezeMethod method() const { return m_method; }

    void setMethod(SmartPDFSqueezeMethod method) { m_method = method; }

    bool operator==(const SmartPDFSqueezeMode &other) const { return m_id == other.m_id; }

    // The coded form: "id", "title", "dpi", "quality", "colors", "method".
    QJsonObject encode() const;
    // The mode of a coded form; none when a key is missing, of the wrong type (dpi and quality must be
    // whole numbers) or an unknown case text.
    static Pointer decode(const QJsonObject &object);

    // The built-in presets, strong, medium and low, with localised titles.
    static QList<Pointer> builtInPresets();
    // The preset list, made with the built-in presets on first use.
    static QList<Pointer> presets();
    static void setPresets(QList<Pointer> presets);
    // The first preset whose id is id (exact match); none when no preset has it.
    static Pointer mode(const QString &id);

    // The presets of the user default SqueezeModeDefinitions (a JSON array of coded modes), with dpi
    // and quality held to their ranges; none when the text is no such array, is empty or any mode in it
    // is malformed, so that the built-in presets stay.
    static std::optional<QList<Pointer>> presetsFromDefinitions(const QByteArray &json);
    // Replaces the preset list with the user default's presets when it holds valid ones; true then.
    static bool loadPresetsFromUserDefaults();

private:
    QString m_id;
    QString m_title;
    int m_dpi;
    int m_quality;
    SmartPDFSqueezeColors m_colors;
    SmartPDFSqueezeMethod m_method;
};
