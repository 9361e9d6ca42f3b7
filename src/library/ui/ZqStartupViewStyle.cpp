// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqStartupViewStyle.h"

#include "foundation/ZqLocalizedString.h"

#include <QLabel>
#include <QVBoxLayout>

// Builds the labels and the upper part of the pages shown while a library opens.
// zqMakeStartupLabel turns a style into a font, a text colour and, for body text, a fixed size;
// zqMakeStartupPageLayout uses it for the title and message it places under the symbol. Everything
// is created with the page as parent, so Qt deletes it with the page.
QLabel *zqMakeStartupLabel(const QString &text, ZqStartupTextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // pointSizeF() is -1 for a font sized in pixels, so 10 stands in; a title then gets 16 points,
    // a caption 8.5.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    QPalette palette = label->palette();
    const QColor secondary = palette.color(QPalette::PlaceholderText);
    switch (style) {
    case ZqStartupTextStyle::title:
        font.setPointSizeF(base * 1.6);
        font.setBold(true);
        break;
    case ZqStartupTextStyle::subtitle:
        font.setPointSizeF(base * 1.2);
        palette.setColor(QPalette::WindowText, secondary);
        break;
    case ZqStartupTextStyle::body:
        palette.setColor(QPalette::WindowText, secondary);
        // A fixed width lets a wrapped label ask for the height its lines need.
        label->setFixedWidth(300);
        break;
    case ZqStartupTextStyle::caption:
        font.setPointSizeF(base * 0.85);
        palette.setColor(QPalette::WindowText, secondary);
        break;
    }
    // Set before the height is measured below, since heightForWidth() depends on the font.
    label->setFont(font);
    label->setPalette(palette);
    // A centred item of a box layout gets its size hint, not the height its wrapped lines need.
    if (style == ZqStartupTextStyle::body)
        label->setMinimumHeight(label->heightForWidth(label->width()));
    return label;
}

// The page must not have a layout yet. The leading stretch centres the content vertically together
// with the caller's closing one.
QVBoxLayout *zqMakeStartupPageLayout(QWidget *page,
                                     ZqStartupSymbol::Shape symbol,
                                     const char *titleKey,
                                     const char *messageKey)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(24);
    layout->addStretch();
    layout->addWidget(new ZqStartupSymbol(symbol, page), 0, Qt::AlignHCenter);
    layout->addWidget(
        zqMakeStartupLabel(zqLocalized(QString::fromLatin1(titleKey)), ZqStartupTextStyle::title, page));
    layout->addWidget(
        zqMakeStartupLabel(zqLocalized(QString::fromLatin1(messageKey)), ZqStartupTextStyle::body, page),
        0,
        Qt::AlignHCenter);
    return layout;
}
