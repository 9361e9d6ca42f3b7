// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>

// The text field of the forms. Main thread only.

// A text field that reports focus changes to a delegate and, when it has a value transformer, shows
// the normalised form of its text when editing ends (reverse-transform, then transform back).
class ZRTextField : public QLineEdit
{
    Q_OBJECT
public:
    struct ResponderDelegate {
        std::function<void(ZRTextField *)> willBecomeFirstResponder;
        std::function<void(ZRTextField *)> didBecomeFirstResponder;
        std::function<void(ZRTextField *)> willResignFirstResponder;
        std::function<void(ZRTextField *)> didResignFirstResponder;
    };

    // The hook for a value transformer of the binding: text -> value and value -> text.
    struct Transformer {
        std::function<std::optional<QVariant>(const QString &)> reverseTransformed;
        std::function<QString(const QVariant &)> transformed;
    };

    explicit ZRTextField(QWidget *parent = nullptr);

    void setResponderDelegate(ResponderDelegate delegate) { m_delegate = std::move(delegate); }

    void setTransformer(Transformer transformer) { m_transformer = std::move(transformer); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void normalise();

    ResponderDelegate m_delegate;
    std::optional<Transformer> m_transformer;
};
