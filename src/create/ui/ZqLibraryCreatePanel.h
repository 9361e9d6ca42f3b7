// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QPointer>

#include <functional>
#include <optional>

class StateCreate;

// The save panel of the library creation dialog: a file dialog (never the native one) with the creation
// form below its file list. The name field follows the storage type (a library package carries the
// ".dorvane-kestrum" suffix, a plain folder none). Confirming checks the state (a password equal to its
// confirmation), refuses the open library, a folder holding it or a place inside it, and asks before
// replacing an existing item, which then goes to the Trash. Main thread only.
class ZqLibraryCreatePanel : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr const char *librarySuffix = ".dorvane-kestrum";

    using OpenLibraryFolder = std::function<std::optional<QUrl>()>;
    // Asks whether to replace the item at the path; true to replace. Tests answer it themselves.
    using ReplaceQuestion = std::function<bool(QWidget *panel, const QString &path)>;
    // A further check of a location, run before anything there is replaced; throws to refuse it.
    using DestinationCheck = std::function<void(const QUrl &url)>;

    ZqLibraryCreatePanel(StateCreate *state, QWidget *parent = nullptr);

    // The name field's text for a remembered name and the storage type.
    static QString nameForStorage(const QString &name, bool isPackage);

    // Where the open library is (none without one); asked on every confirmation.
    void setOpenLibraryFolder(OpenLibraryFolder folder) { m_openLibrary = std::move(folder); }

    void setReplaceQuestion(ReplaceQuestion question) { m_replace = std::move(question); }

    void setDestinationCheck(DestinationCheck check) { m_check = std::move(check); }

    QString nameFieldText() const;
    void setNameFieldText(const QString &text);

    QWidget *form() const { return m_form; }

    // The location that was confirmed.
    std::optional<QUrl> chosenUrl() const { return m_chosen; }

public Q_SLOTS:
    void accept() override;

private:
    void storageTypeChanged(bool isPackage);

    QPointer<StateCreate> m_state;
    QWidget *m_form;
    OpenLibraryFolder m_openLibrary;
    ReplaceQuestion m_replace;
    DestinationCheck m_check;
    std::optional<QUrl> m_chosen;
};
