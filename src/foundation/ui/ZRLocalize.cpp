// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRLocalize.h"

#include "foundation/ZqLocalizedString.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

namespace
{

void localizeToolTip(QWidget *widget)
{
    if (!widget->toolTip().isEmpty())
        widget->setToolTip(zqLocalize(widget->toolTip()));
}

void localizeChildren(QWidget *widget)
{
    // Direct children only: zqLocalize() goes deeper by itself where the kind of widget allows it.
    // A recursive search would translate nested widgets repeatedly and reach the inner parts of
    // buttons and views that are left out on purpose.
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        zqLocalize(child);
}

// A field whose identifier (object name) is a key shows that key's text, whatever text it was built
// with; any other field has its own text translated.
template <typename Field> void localizeFieldText(Field *field)
{
    const QString identifier = field->objectName();
    // A lookup that returns its own key counts as no translation, and the field then falls back to
    // the text it already shows.
    const QString translation = zqLocalize(identifier);
    if (!identifier.isEmpty() && translation != identifier)
        field->setText(translation);
    else
        field->setText(zqLocalize(field->text()));
}

void localizeButton(QAbstractButton *button)
{
    // Menus are handled here because the widget walk does not enter a button.
    auto *push = qobject_cast<QPushButton *>(button);
    if (push && push->menu())
        zqLocalize(push->menu());
    auto *tool = qobject_cast<QToolButton *>(button);
    if (tool && tool->menu())
        zqLocalize(tool->menu());
    // Icon-only is the default style of a QToolButton, so a tool button's text is translated only
    // when another style was set; its tool tip is translated either way.
    const bool imageOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
    if (!imageOnly)
        button->setText(zqLocalize(button->text()));
    localizeToolTip(button);
}

void localizeItemView(QAbstractItemView *view)
{
    // Takes a menu that is a direct child of the view, and only the first one found.
    if (QMenu *menu = view->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        zqLocalize(menu);
    // The static type selects the header overload. Passed as a plain QWidget, a header would be
    // taken for an item view and its titles would be left alone. A table's vertical header is not
    // translated.
    if (auto *table = qobject_cast<QTableView *>(view))
        zqLocalize(table->horizontalHeader());
    else if (auto *tree = qobject_cast<QTreeView *>(view))
        zqLocalize(tree->header());
}

} // namespace

void zqLocalize(QAction *action)
{
    if (!action)
        return;
    if (action->isSeparator())
        return;
    action->setText(zqLocalize(action->text()));
    // QAction derives a tool tip from its text when none was set. A tip equal to the new text is
    // therefore skipped, which keeps it from becoming an explicit one that no longer follows the
    // text.
    if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
        action->setToolTip(zqLocalize(action->toolTip()));
    // A submenu's title is the text of its action, so it is looked up a second time here, already
    // translated. A translation that is itself a key in the table would be translated again.
    if (QMenu *submenu = action->menu())
        zqLocalize(submenu);
}

void zqLocalize(QMenu *menu)
{
    if (!menu)
        return;
    menu->setTitle(zqLocalize(menu->title()));
    const QList<QAction *> actions = menu->actions();
    // Actions lead back to this function for their submenus, so the whole menu tree is covered.
    for (QAction *action : actions)
        zqLocalize(action);
}

void zqLocalize(QToolBar *toolBar)
{
    if (!toolBar)
        return;
    const QList<QAction *> actions = toolBar->actions();
    for (QAction *action : actions) {
        if (auto *widgetAction = qobject_cast<QWidgetAction *>(action)) {
            // The widget walk does not visit a tool bar's children, so widgets placed in the bar
            // are reached through their actions.
            if (QWidget *widget = toolBar->widgetForAction(widgetAction))
                zqLocalize(widget);
        }
        zqLocalize(action);
    }
}

void zqLocalize(QHeaderView *header)
{
    if (!header || !header->model())
        return;
    // The titles belong to the model, so every view that shows this model gets the translated
    // ones.
    QAbstractItemModel *model = header->model();
    const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int section = 0; section < count; ++section) {
        const QString title = model->headerData(section, header->orientation()).toString();
        const QString translated = zqLocalize(title);
        // Titles that do not change are not written back to the model.
        if (translated != title)
            model->setHeaderData(section, header->orientation(), translated);
    }
}

// Chooses by the run-time type of the widget, and the first match ends the search. Only group
// boxes and widgets of no listed kind have their children visited; the other branches translate
// just what they name. A new kind of widget that must keep its inner widgets untouched needs its
// own branch before the last one.
void zqLocalize(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        // The pointer's type now selects the menu overload, so this does not call itself.
        zqLocalize(menu);
    } else if (auto *menuBar = qobject_cast<QMenuBar *>(widget)) {
        const QList<QAction *> actions = menuBar->actions();
        for (QAction *action : actions)
            zqLocalize(action);
    } else if (auto *toolBar = qobject_cast<QToolBar *>(widget)) {
        zqLocalize(toolBar);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        localizeButton(button); // the button's inner widgets are not visited
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        localizeItemView(view); // neither tool tip nor inner widgets
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        // The placeholder is translated separately from the text, which may come from the object
        // name instead.
        if (!field->placeholderText().isEmpty())
            field->setPlaceholderText(zqLocalize(field->placeholderText()));
        localizeToolTip(field);
        localizeFieldText(field);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        localizeToolTip(label);
        localizeFieldText(label);
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        box->setTitle(zqLocalize(box->title()));
        localizeToolTip(box);
        localizeChildren(box);
    } else if (qobject_cast<QComboBox *>(widget)) {
        // A pop-up keeps its item titles; only what it says about itself is translated.
        localizeToolTip(widget);
    } else {
        localizeToolTip(widget);
        localizeChildren(widget);
    }
}
