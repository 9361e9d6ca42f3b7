// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LogSettingsPane.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "library/UserLogStore.h"
#include "library/ZRDorvaneLibrary.h"
#include "settings/ui/SettingsChoice.h"
#include "settings/ui/SettingsForm.h"
#include "settings/ui/SupportFormRoute.h"
#include "settings/ui/UserLogListModel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Lays out the log tab and ties its controls to the library's user log. A filter choice goes to
// the model, and a model reset brings updateEmptyState() to swap the list and the empty note. The
// buttons act through the library or the store, which are held by weak and guarded pointers and
// are tested at the moment of use, since either may be gone while the pane is still open.
QPushButton *actionButton(const QString &titleKey, const QString &iconName, QWidget *parent)
{
    auto *button = new QPushButton(QIcon::fromTheme(iconName), zqLocalized(titleKey), parent);
    // Inside a dialog, push buttons are auto-default, and Enter could then trigger an action such
    // as clearing the log.
    button->setAutoDefault(false);
    return button;
}

} // namespace

LogSettingsPane::LogSettingsPane(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_store(library ? library->userLog() : nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppHelpSection *section = zqSettingsSection(u"s.log.header"_s, u"logs"_s, true, this);
    layout->addWidget(section);

    auto *actions = new QHBoxLayout;
    m_verify = actionButton(u"s.log.verify"_s, u"security-high"_s, section);
    m_support = actionButton(u"s.log.support"_s, u"mail-send"_s, section);
    // The support form comes with its own subsystem; until it registers, the button cannot lead anywhere.
    m_support->setEnabled(zrHasSupportForm());
    connect(m_verify, &QPushButton::clicked, this, &LogSettingsPane::verifyLibrary);
    connect(m_support, &QPushButton::clicked, this, &LogSettingsPane::showSupportForm);
    actions->addWidget(m_verify);
    actions->addWidget(m_support);
    actions->addStretch(1);
    section->contentLayout()->addLayout(actions);
    section->contentLayout()->addSpacing(8);

    auto *filterRow = new QHBoxLayout;
    QList<SettingsSegmentedPicker::Choice> filters;
    // Each choice carries its enum value as an int, and the valueChosen handler below casts it
    // back, so the two conversions have to stay in step.
    for (const UserLogFilter filter :
         {UserLogFilter::all, UserLogFilter::warnAndError, UserLogFilter::errorOnly})
        filters.append({userLogFilterTitle(filter), static_cast<int>(filter)});
    m_filter = new SettingsSegmentedPicker(filters, section);
    m_filter->setAccessibleName(zqLocalized(u"s.log.filter"_s));
    // The limit is 300 pixels unless the titles need more: a hint of 260 gives 300, and a hint of
    // 340 gives 340, so long translations are not cut.
    m_filter->setMaximumWidth(qMax(300, m_filter->sizeHint().width()));
    // The handler that informs the model is connected further down, so this first value sets the
    // picker only.
    m_filter->setValue(static_cast<int>(UserLogFilter::all));
    m_clear = actionButton(u"s.log.clear"_s, u"edit-delete"_s, section);
    connect(m_clear, &QPushButton::clicked, this, &LogSettingsPane::clearLog);
    filterRow->addWidget(m_filter);
    filterRow->addStretch(1);
    filterRow->addWidget(m_clear);
    section->contentLayout()->addLayout(filterRow);
    section->contentLayout()->addSpacing(8);

    m_model = new UserLogListModel(m_store, this);
    connect(m_filter, &SettingsSegmentedPicker::valueChosen, this, [this](int filter) {
        m_model->setFilter(static_cast<UserLogFilter>(filter));
    });
    m_list = new QTreeView(section);
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    // The view may measure one row and apply its height to the rest, which is quick for long logs
    // but requires that all rows are equally tall.
    m_list->setUniformRowHeights(true);
    m_list->setHeaderHidden(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMinimumHeight(320);
    // The sections exist only once the model is set, so the header is configured after setModel();
    // setting the mode of a missing section would be an error.
    QHeaderView *header = m_list->header();
    // The message column is meant to take the spare width, so the last section must not stretch as
    // well. With 500 pixels available and a date column of 120, the message gets 500 - 28 - 28 -
    // 120 = 324.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(UserLogListModel::levelColumn, QHeaderView::Fixed);
    header->resizeSection(UserLogListModel::levelColumn, 28);
    header->setSectionResizeMode(UserLogListModel::dateColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(UserLogListModel::messageColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(UserLogListModel::linkColumn, QHeaderView::Fixed);
    header->resizeSection(UserLogListModel::linkColumn, 28);
    // The signal comes for a click in any column, so the column is tested too. An entry without a
    // link yields an empty URL, which is not valid, and the click does nothing.
    connect(m_list, &QTreeView::clicked, this, [](const QModelIndex &index) {
        const QUrl link = index.data(UserLogListModel::linkRole).toUrl();
        if (index.column() == UserLogListModel::linkColumn && link.isValid())
            QDesktopServices::openUrl(link);
    });
    m_empty = new QLabel(zqLocalized(u"s.log.empty"_s), section);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setContentsMargins(0, 40, 0, 40);
    section->contentLayout()->addWidget(m_list);
    section->contentLayout()->addWidget(m_empty);
    // modelReset is the one model signal that drives the note, so a change that empties or fills
    // the list has to arrive as a reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, &LogSettingsPane::updateEmptyState);
    updateEmptyState();
}

void LogSettingsPane::updateEmptyState()
{
    // Exactly one of the two widgets is shown. The count is taken from the model after filtering,
    // so a log with entries can still bring up the note.
    const bool empty = m_model->rowCount() == 0;
    m_list->setHidden(empty);
    m_empty->setHidden(!empty);
}

void LogSettingsPane::verifyLibrary()
{
    // The local shared pointer keeps the library alive until the call below has returned.
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    if (!library || !library->importModule())
        return;
    library->verifyLibraryIntegrity();
}

void LogSettingsPane::showSupportForm()
{
    zrShowSupportForm({{u"attachLogs"_s, true}});
}

void LogSettingsPane::clearLog()
{
    // Nothing is refreshed here; the list and the note follow when the model resets.
    if (m_store)
        m_store->clear();
}
