// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/UserLogListModel.h"

#include <QApplication>
#include <QColor>
#include <QFontDatabase>
#include <QIcon>
#include <QStyle>
#include <QUrl>

namespace
{

// The log's texts carry emoji marks ("Verify: \u2705 ..."), which the usual desktop fonts lack: a box
// would stand in their place. The list shows them as the plain symbols those fonts have; the stored text
// stays as it was written.
QString plainMarks(QString message)
{
    // Here the mark is two code units, the sign and the selector U+FE0F that asks for its emoji
    // form; only the selector is dropped. A sign stored without it stays as it is.
    message.replace(QStringLiteral("\u26A0\uFE0F"), QStringLiteral("\u26A0"));
    message.replace(QStringLiteral("\u2705"), QStringLiteral("\u2713"));
    message.replace(QStringLiteral("\u274C"), QStringLiteral("\u2717"));
    return message;
}

} // namespace

UserLogListModel::UserLogListModel(UserLogStore *store, QObject *parent, const QLocale &locale)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_locale(locale)
{
    if (store)
        connect(store, &UserLogStore::entriesChanged, this, &UserLogListModel::reload);
    reload();
}

void UserLogListModel::setFilter(UserLogFilter filter)
{
    // Setting the same filter again does nothing: a model reset would make the views drop their
    // selection.
    if (filter == m_filter)
        return;
    m_filter = filter;
    reload();
}

void UserLogListModel::reload()
{
    // The list is swapped as a whole between the two reset calls, so indexes a view held before
    // are no longer valid. A store that is gone reads as null through the weak pointer and leaves
    // an empty list.
    beginResetModel();
    m_entries =
        m_store ? m_store->filteredEntries(userLogFilterMinimumLevel(m_filter)) : QList<UserLogEntry>();
    endResetModel();
}

int UserLogListModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children, and Qt asks for them with a valid parent; a table must answer 0
    // there.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int UserLogListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QString UserLogListModel::dateText(int row) const
{
    const QDateTime date = m_entries.at(row).date.toLocalTime();
    // The medium time: with seconds, without the zone the long form adds.
    QString timeFormat = m_locale.timeFormat(QLocale::LongFormat);
    // The zone letter goes, and the space it leaves is trimmed below: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    timeFormat.remove(QLatin1Char('t'));
    const QString time = m_locale.toString(date.time(), timeFormat.trimmed());
    // Days are compared in local time, like the text: two entries of one UTC day can fall on two
    // local days. Row 0 has no row above and takes the full form.
    if (row > 0 && m_entries.at(row - 1).date.toLocalTime().date() == date.date())
        return time;
    return m_locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

QVariant UserLogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const UserLogEntry &row = m_entries.at(index.row());
    // User info of another type, a plain string included, counts as no link: the default QUrl is
    // not valid.
    const QUrl link = row.userInfo.typeId() == QMetaType::QUrl ? row.userInfo.toUrl() : QUrl();
    if (role == levelRole)
        return static_cast<int>(row.level);
    if (role == linkRole)
        return link.isValid() ? QVariant(link) : QVariant();
    // Answered before the column switch, so the tint covers the whole row.
    if (role == Qt::BackgroundRole) {
        if (row.level == UserLogLevel::info)
            return {};
        QColor tint = row.level == UserLogLevel::warn ? QColor(255, 149, 0) : QColor(255, 59, 48);
        tint.setAlphaF(0.1f);
        return tint;
    }
    switch (index.column()) {
    case levelColumn:
        if (role == Qt::DecorationRole) {
            const QStyle::StandardPixmap icon =
                row.level == UserLogLevel::error  ? QStyle::SP_MessageBoxCritical
                : row.level == UserLogLevel::warn ? QStyle::SP_MessageBoxWarning
                                                  : QStyle::SP_MessageBoxInformation;
            return QApplication::style()->standardIcon(icon);
        }
        break;
    case dateColumn:
        if (role == Qt::DisplayRole)
            return dateText(index.row());
        if (role == Qt::FontRole)
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case messageColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return plainMarks(row.message);
        break;
    case linkColumn:
        // The style's question icon stands in when the icon theme has no such icon.
        if (role == Qt::DecorationRole && link.isValid())
            return QIcon::fromTheme(QStringLiteral("help-contents"),
                                    QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion));
        if (role == Qt::ToolTipRole && link.isValid())
            return link.toString();
        break;
    default:
        break;
    }
    return {};
}
