// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

class QMenu;
class ZRFoundElement;
class ZRPDFDetailViewController;

// A nearly transparent button laid over one found value printed on a page: it reports hover and clicks
// of its value to the detail view controller and opens the PDF view's context menu on a secondary click.
// It remembers the box it covers in page space, so that it can be placed again when the view zooms or
// scrolls without asking the feature script again. A child of the PDF view's viewport. Main thread.
class ZRPDFButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ZRPDFButton(QWidget *parent = nullptr);
    ~ZRPDFButton() override;

    void setDelegate(ZRPDFDetailViewController *delegate);
    ZRPDFDetailViewController *delegate() const;

    void setRepresentedObject(std::shared_ptr<const ZRFoundElement> element);
    const std::shared_ptr<const ZRFoundElement> &representedObject() const;

    // The printed value's page and its box there (page space, y up).
    void setPageBox(int page, const QRectF &box);

    int page() const { return m_page; }

    const QRectF &pageBox() const { return m_pageBox; }

    // A 1-point frame in borderColor when the value is one the document holds; none otherwise.
    void setColors(const std::optional<QColor> &borderColor, const QColor &backgroundColor);

    const std::optional<QColor> &retainedBorderColor() const { return m_borderColor; }

    const QColor &retainedBackgroundColor() const { return m_backgroundColor; }

    // Reports leaving when the pointer is inside: a button removed under the pointer gets no leave
    // event, and the controller's count of buttons the pointer is inside must not stay raised by it.
    void forgetPointer();

    // The PDF view's context menu for the point of the button (local coordinates); none without delegate.
    std::unique_ptr<QMenu> menuForEvent(QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void handleClick();

    QPointer<ZRPDFDetailViewController> m_delegate;
    std::shared_ptr<const ZRFoundElement> m_element;
    int m_page = -1;
    QRectF m_pageBox;
    std::optional<QColor> m_borderColor;
    QColor m_backgroundColor = Qt::transparent;
    bool m_entered = false;
};
