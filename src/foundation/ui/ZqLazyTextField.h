// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

#include <functional>

// A text field that grows with its text and reports an edit only when the user leaves it, and only
// when the text differs from what it held when the user entered it.
class ZqLazyTextField : public QPlainTextEdit
{
    Q_OBJECT
public:
    // placeholder is a localisation key.
    ZqLazyTextField(const QString &placeholder,
                    std::function<void(const QString &)> onCommit,
                    QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }

    void setText(const QString &text) { setPlainText(text); }

    QSize sizeHint() const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fitHeight();

    std::function<void(const QString &)> m_onCommit;
    QString m_originalText;
};
