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

// The small replacements for stock controls that older forms use. Main thread only.

// An image view that turns white when its table row is selected (any background style but normal).
class ZRImageView : public QLabel
{
    Q_OBJECT
public:
    enum class BackgroundStyle { normal = 0, emphasized = 1, raised = 2, lowered = 3 };

    explicit ZRImageView(QWidget *parent = nullptr);

    BackgroundStyle backgroundStyle() const { return m_backgroundStyle; }

    void setBackgroundStyle(BackgroundStyle style);
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackgroundStyle m_backgroundStyle = BackgroundStyle::normal;
    QImage m_image;
};

// A button that opens its menu as soon as it is pressed, 6 pixels below its bottom edge. Without a
// menu, or disabled, it is a plain button.
class ZRMenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZRMenuButton(QWidget *parent = nullptr);

    void setPopupMenu(QMenu *menu) { m_menu = menu; }

    QMenu *popupMenu() const { return m_menu; }

    // Where the menu opens, in the button's coordinates.
    QPoint menuOrigin() const { return QPoint(0, height() + 6); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> m_menu;
};

// A pop-up whose items titled "---" become separators each time it opens.
class ZRPopUpButton : public QComboBox
{
    Q_OBJECT
public:
    explicit ZRPopUpButton(QWidget *parent = nullptr);

    void menuNeedsUpdate();
    void showPopup() override;
};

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

// A label that lets clicks through to what lies beneath it.
class ZRLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ZRLabel(QWidget *parent = nullptr);

    // None shows as an empty text.
    void setStringValue(const std::optional<QString> &text);
    // "shadow" or "raised": a true value gives the label the raised look.
    bool setValueForUndefinedKey(const QString &key, const QVariant &value);
};
