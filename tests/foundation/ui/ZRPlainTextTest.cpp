// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRPlainText.h"

#include <QAction>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace
{

// What a tool tip shows of the text Qt is handed: rich text when it looks like markup, else the text.
QString shownToolTip(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace

TEST(ZRPlainTextTest, ToolTipsShowDocumentTextExactlyAsItIs)
{
    // Texts a PDF or a script may carry: markup, an entity, an image reference, plain words.
    for (const QString &text : {QStringLiteral("<b>INV-7</b>"),
                                QStringLiteral("Click to set title '<img src=\"file:///etc/passwd\">'"),
                                QStringLiteral("Fish &amp; Chips"),
                                QStringLiteral("<table><tr><td>x</td></tr></table>"),
                                QStringLiteral("Total 12.50 EUR")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(shownToolTip(zrPlainToolTip(text)), text);
    }
    EXPECT_EQ(zrPlainToolTip(QString()), QString());
}

TEST(ZRPlainTextTest, ActionTitlesKeepTheirAmpersands)
{
    QAction action;
    action.setText(zrPlainActionTitle(QStringLiteral("Set Title 'Fish & Chips'")));
    EXPECT_EQ(action.iconText(), QStringLiteral("Set Title 'Fish & Chips'"));
}
