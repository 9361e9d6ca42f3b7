// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoID.h"

#include "foundation/ZRValueTransformer.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "list/ZqDateTimeTransformer.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds a framed row with the document's uid and a copy button, and below it a label for dates
// that stays hidden while it has no text. loadView() creates the widgets, refresh() fills them
// from document() and refits the panel's height, and copyIdentifier() reads the document again
// rather than the label. The date lines need both setShowsDates(true) and a registered date
// transformer.
QWidget *ZRInfoID::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QStringLiteral("ID"), &content);
    auto *row = new QFrame(panelView);
    row->setObjectName(QStringLiteral("identifierRow"));
    // The selector uses the row's object name, so the border and background stay off the label
    // inside, which is a QFrame too and inherits this style sheet.
    row->setStyleSheet(QStringLiteral("#identifierRow { border: 1px solid palette(mid); border-radius: 4px; "
                                      "background: palette(alternate-base); }"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(8, 4, 8, 4);
    rowLayout->setSpacing(0);
    m_uid = new QLabel(row);
    m_uid->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rowLayout->addWidget(m_uid, 1);
    m_copy = new QToolButton(row);
    m_copy->setAutoRaise(true);
    // Themes without the copy symbol show the word.
    m_copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_copy->setText(zqLocalized(QStringLiteral("info.copyID")));
    m_copy->setToolButtonStyle(m_copy->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_copy->setToolTip(zqLocalized(QStringLiteral("Copy ID")));
    connect(m_copy, &QToolButton::clicked, this, &ZRInfoID::copyIdentifier);
    rowLayout->addWidget(m_copy);
    content->addWidget(row);
    m_dates = new QLabel(panelView);
    m_dates->setForegroundRole(QPalette::PlaceholderText);
    m_dates->setVisible(false);
    content->addWidget(m_dates);
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void ZRInfoID::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_uid->setText(shown ? shown->uid() : QString());
    QStringList dates;
    if (shown && m_showsDates) {
        // The dates read with date and time, as every date of the sidebar that shows its time.
        const std::shared_ptr<const ZRValueTransformer> format =
            ZRValueTransformer::valueTransformerForName(ZqDateTimeTransformer::name);
        // Without the transformer the lambda below adds nothing, so the label ends up empty and
        // hidden while the uid still shows.
        if (!format)
            zqLogWarning(u"#info No transformer named ZqDateTimeTransformer: the dates are left out"_s);
        const auto line = [&](const QString &label, const QDateTime &date) {
            // An unset date is skipped: a record with only a creation date gives one line.
            if (format && date.isValid())
                dates << zqLocalized(label) + u": "_s + format->transformedValue(date).toString();
        };
        line(u"Created"_s, shown->dateCreated());
        line(u"Updated"_s, shown->dateUpdated());
    }
    m_dates->setText(dates.join(QLatin1Char('\n')));
    m_dates->setVisible(!dates.isEmpty());
    // A hidden label takes no room in the layout, so the height is asked for after the visibility
    // is set.
    fitHeight();
}

void ZRInfoID::copyIdentifier()
{
    const std::optional<DocumentSchema> shown = document();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(shown ? shown->uid() : QString());
}
