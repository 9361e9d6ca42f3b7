// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class ZRDorvaneLibrary;

// Keeps the enabled state of a window's library commands in step with the library: those that only a
// ready library serves (import, sync, export and the like) stay disabled while it starts or closes. Holds
// the library weakly; owned by its parent (the window). Main thread.
class ZRLibraryActionValidator : public QObject
{
    Q_OBJECT

public:
    ZRLibraryActionValidator(const std::shared_ptr<ZRDorvaneLibrary> &library, QObject *parent);

    // actionName: the command's name ("doImport:"); baseEnabled: the command's own condition, true when
    // empty. The action is validated at once.
    void addAction(QAction *action, const QString &actionName, std::function<bool()> baseEnabled = {});

    // Validates every action again (after a change of a command's own condition).
    void revalidate();

private:
    struct Entry {
        QPointer<QAction> action;
        QString name;
        std::function<bool()> baseEnabled;
    };

    void validate(const Entry &entry) const;

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    QList<Entry> m_entries;
};
