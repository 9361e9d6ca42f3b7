// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRTemplateRecord.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ZRToken;

// Tokens travel inside templates (QVariantList of QString and ZRTokenPointer) and through QVariant.
using ZRTokenPointer = std::shared_ptr<ZRToken>;
Q_DECLARE_METATYPE(ZRTokenPointer)

// One choice of a token's output: the identifier stored in `option` and the label of the token's menu.
struct ZRTokenOption {
    QString id;
    QString title;
};

// What tokens read of the open library, which this layer does not link: its reference counter (the
// sample of counter tokens). The application installs it; unset reads as no counter. Thread-safe.
struct ZRTokenLibraryValues {
    std::function<QVariant()> referenceCounter;

    static ZRTokenLibraryValues installed();
    static void install(ZRTokenLibraryValues values);
};

// A named value of a record inside a template, with the chosen way to write it. The base class writes a
// value's plain text; its subclasses (ZRTokenClasses.h) format dates, amounts, currencies, unique ids,
// counters and tags. Plain values; used on one thread at a time.
class ZRToken
{
public:
    ZRToken(QString title, QString key, std::optional<QString> option = std::nullopt);
    virtual ~ZRToken();

    // The archived class name first, then the application's superclasses.
    virtual QStringList classChain() const;

    QString className() const { return classChain().constFirst(); }

    const QString &title() const { return m_title; }

    void setTitle(const QString &title) { m_title = title; }

    const QString &key() const { return m_key; }

    void setKey(const QString &key) { m_key = key; }

    const std::optional<QString> &option() const { return m_option; }

    void setOption(const std::optional<QString> &option) { m_option = option; }

    // The formatting of one value; nothing for no value.
    virtual std::optional<QString> stringForValue(const QVariant &value,
                                                  const std::optional<QString> &option) const;
    // The token's text for the record. Throws ZRTokenError when the record does not know the key.
    virtual std::optional<QString> transformedObject(const ZRTemplateRecord &record) const;
    // The choices of the token's menu, the default first; empty for tokens without choices.
    virtual QList<ZRTokenOption> options() const;
    // The value shown while a template is edited.
    virtual QVariant sampleValue() const;

    QString sampleString() const;
    // The title, and the chosen option's label in parentheses unless it is the default (first) one.
    QString displayString() const;
    // "<#title key=key>", for logs.
    QString description() const;
    // A deep copy of the same class.
    ZRTokenPointer copy() const;

    // The sample record, made anew at each call: the current dates, 119.00 gross, 100.00 net, 19.00 tax,
    // a new uid, "EUR", three tags, the library's counter and localised texts.
    static QVariantHash sample();

    // A token of the archived class name with the fields set; nothing for a name that is no token class.
    static ZRTokenPointer make(const QString &className,
                               const QString &title,
                               const QString &key,
                               const std::optional<QString> &option = std::nullopt);
    // The nine token class names.
    static const QStringList &tokenClassNames();

    // The template (a QVariantList of texts and tokens, or its stored text) evaluated on the record, its
    // white space collapsed; nothing when that is empty, the template does not decode, or evaluation
    // fails (logged).
    static std::optional<QString> stringForObject(const ZRTemplateRecord &record, const QVariant &templ);
    // The same as a relative file path: each token's text is made safe for a file name ("/" inside a
    // value becomes "-"), literal "/" separates folders, and every piece of the result is made safe
    // (no empty, "." or ".." pieces, no control characters, at most 255 bytes).
    static std::optional<QString> filePathForObject(const ZRTemplateRecord &record, const QVariant &templ);

    // The stored text form of templates.
    static QString zqSerialize(const QVariant &value);
    static std::optional<QVariant> zqUnserialize(const std::optional<QString> &text);

protected:
    // The value stringForValue() formats: the value at the key's alias or the key itself.
    virtual QVariant tokenValue(const ZRTemplateRecord &record) const;
    // The menu label of an option whose format is filled with this token's sample written that way.
    ZRTokenOption sampleOption(const QString &id, const QString &formatKey) const;

private:
    QString m_title;
    QString m_key;
    std::optional<QString> m_option;
};
