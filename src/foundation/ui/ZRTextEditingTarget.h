// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Answers the Edit menu's clipboard commands ("cut:", "copy:", "paste:", "selectAll:") for a text field
// or text view that has the focus, as the platform's own text views do: cut and copy need selected text,
// cut and paste an editable text, paste text on the clipboard, select all some text. Made on first use
// as the widget's child; the action router puts it in the chain right after its widget. Main thread.
class ZRTextEditingTarget : public QObject, public ZRActionTarget
{
    Q_OBJECT
public:
    // The target of a QLineEdit, QTextEdit or QPlainTextEdit; none for any other widget.
    static ZRTextEditingTarget *forWidget(QWidget *widget);

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

private:
    explicit ZRTextEditingTarget(QWidget *widget);

    QPointer<QWidget> m_widget;
};
