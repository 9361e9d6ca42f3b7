// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class ZRMenuDelegate;
#include "foundation/ui/ZqViewControllerBase.h"

// The plain container view of the application's forms: configured by key (background colour as a
// colour or hexadecimal text, alpha, rounded corners, an opaque flag, border sides), it fills itself
// with its colour, asks a menu delegate for its context menu and embeds one child view controller,
// which it owns. Main thread only.
class ZqView : public QWidget
{
    Q_OBJECT
public:
    explicit ZqView(QWidget *parent = nullptr);
    ~ZqView() override;

    ZRMenuDelegate *menuDelegate() const { return m_menuDelegate; }

    void setMenuDelegate(ZRMenuDelegate *delegate) { m_menuDelegate = delegate; }

    bool borderTop() const { return m_borderTop; }

    bool borderLeft() const { return m_borderLeft; }

    bool borderRight() const { return m_borderRight; }

    bool borderBottom() const { return m_borderBottom; }

    double cornerRadius() const { return m_cornerRadius; }

    bool isViewOpaque() const { return m_isViewOpaque; }

    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }

    void setBackgroundColor(const std::optional<QColor> &color);

    double alphaValue() const { return m_alphaValue; }

    ZqViewControllerBase *viewController() const { return m_viewController; }

    // Whether the view takes the embedded controller over (and deletes it when the next one comes), or
    // only shows it for an owner that keeps it and may embed it again later.
    enum class Ownership { owned, borrowed };

    // Shows the controller's view filling this view; the previous controller's view is hidden and goes,
    // and so does the previous controller when this view owned it.
    void setViewController(ZqViewControllerBase *controller, Ownership ownership = Ownership::owned);

    // The configuration keys of forms; false for a key this view does not know.
    bool setValueForUndefinedKey(const QString &key, const QVariant &value);

    // "#abc", "aabbcc" and the like; none for anything else.
    static std::optional<QColor> colorFromHexString(const QString &text, double alpha);

    // Run once the form that holds the view is built: translates the view's texts.
    void localizeTexts();

Q_SIGNALS:
    void opaqueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ZRMenuDelegate *m_menuDelegate = nullptr;
    bool m_borderTop = false;
    bool m_borderLeft = false;
    bool m_borderRight = false;
    bool m_borderBottom = false;
    double m_cornerRadius = 0;
    bool m_isViewOpaque = false;
    std::optional<QColor> m_backgroundColor;
    double m_alphaValue = 1.0;
    QPointer<ZqViewControllerBase> m_viewController;
    Ownership m_ownership = Ownership::owned;
};
