// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// Where the detail view tells the info fields which value the pointer is over on the page, so that the
// matching field lights up: the info panels connect to it, the detail view posts through it. One per
// process; main thread.
class ZRValueHighlights : public QObject
{
    Q_OBJECT

public:
    static ZRValueHighlights &shared();

    // name: "gross", "tax", "date", "ident", or empty to clear every highlight; a field whose value
    // name it is takes color, every other field defaultColor. action: with "tax" only, "add" or "set".
    void post(const QString &name,
              const QColor &color,
              const QColor &defaultColor,
              const QString &action = {});

Q_SIGNALS:
    void valueHighlightsChanged(const QString &name,
                                const QColor &color,
                                const QColor &defaultColor,
                                const QString &action);

private:
    ZRValueHighlights() = default;
};
