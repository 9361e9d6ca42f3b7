// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <optional>

class QMenu;
class ZRMenuDelegate;

// What a column adds to the model's header: a title for the column menu and an image for its header.
struct ZRTableColumn {
    std::optional<QString> altTitle;
    std::optional<QString> imageName; // a resource path of the application, ":/..."
};

// The application's table: a header menu that shows and hides columns, a context menu from a
// ZRMenuDelegate, and moves of the selection that give the keyboard focus back to the field the user
// was editing (found by its "tag" property). Main thread only.
class ZRTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ZRTableView(QWidget *parent = nullptr);

    // Focus tag used when no tagged view had the focus.
    static constexpr int fallbackFocusTag = 1001;

    void setColumn(int column, const ZRTableColumn &info);

    ZRTableColumn column(int column) const { return m_columns.value(column); }

    ZRMenuDelegate *menuDelegate() const { return m_menuDelegate; }

    void setMenuDelegate(ZRMenuDelegate *delegate) { m_menuDelegate = delegate; }

    // Rebuilt from the model's columns; the check marks follow the columns each time it opens.
    QMenu *headerMenu();
    void rebuildHeaderMenu();
    void updateHeaderMenu(QMenu *menu);

    // The tag of the focused widget, or of its nearest tagged ancestor; the fallback tag otherwise.
    static int focusTag(QWidget *focused);

public Q_SLOTS:
    void doMoveUp();
    void doMoveDown();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void moveSelection(int delta);

    QHash<int, ZRTableColumn> m_columns;
    ZRMenuDelegate *m_menuDelegate = nullptr;
    QPointer<QMenu> m_headerMenu;
};
