// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreateDialog.h"

#include "create/StateCreate.h"
#include "create/ZqNewLibrary.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ZqLogger.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqPresentError.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace
{

QString taxRatesText(const TaxRates &rates)
{
    QStringList entries;
    for (const auto &[key, rate] : rates)
        entries.append(key + QStringLiteral(": ") + QString::number(rate.rate()));
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

} // namespace

ZqLibraryCreateDialog &ZqLibraryCreateDialog::shared()
{
    static ZqLibraryCreateDialog *dialog = new ZqLibraryCreateDialog;
    return *dialog;
}

void ZqLibraryCreateDialog::reset()
{
    if (m_panel)
        m_panel->disconnect(this);
    m_panel.clear();
    m_state.reset();
}

void ZqLibraryCreateDialog::createNewDocument(bool isFolder,
                                              QWidget *parent,
                                              OpenLibrary openLibrary,
                                              OpenLibraryFolder openLibraryFolder)
{
    showPanel(
        StateCreateMode::create,
        isFolder,
        parent,
        std::move(openLibrary),
        std::move(openLibraryFolder),
        [](const QUrl &url, const ZqNewLibraryChoices &choices, qint64) { zqWriteNewLibrary(url, choices); });
}

void ZqLibraryCreateDialog::showPanel(StateCreateMode mode,
                                      bool isFolder,
                                      QWidget *parent,
                                      OpenLibrary openLibrary,
                                      OpenLibraryFolder openLibraryFolder,
                                      Writer writer)
{
    if (m_panel && m_panel->isVisible()) {
        ZqLibraryCreatePanel *previous = m_panel;
        reset();
        previous->reject();
        previous->deleteLater();
    }
    reset();
    m_state = std::make_shared<StateCreate>();
    m_state->setIsPackage(!isFolder);
    m_state->setMode(mode);
    auto *panel = new ZqLibraryCreatePanel(m_state.get(), parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    if (openLibraryFolder)
        panel->setOpenLibraryFolder(std::move(openLibraryFolder));
    m_panel = panel;
    connect(panel, &QDialog::finished, this, [this, openLibrary, writer](int result) {
        finish(result, openLibrary, writer);
    });
    panel->open();
}

void ZqLibraryCreateDialog::finish(int result, OpenLibrary openLibrary, Writer writer)
{
    if (!m_panel || !m_state)
        return;
    zqLogInfo(QStringLiteral("#create Currency ") + m_state->currency());
    zqLogInfo(QStringLiteral("#create Tax rates ") + taxRatesText(m_state->taxRates()));
    zqLogInfo(QStringLiteral("#create isPackage ")
              + (m_state->isPackage() ? QStringLiteral("true") : QStringLiteral("false")));
    const std::optional<QUrl> url = m_panel->chosenUrl();
    const ZqNewLibraryChoices choices = ZqNewLibraryChoices::fromState(*m_state);
    const qint64 fakeCount = m_state->fakeCount();
    reset();
    if (result != QDialog::Accepted || !url)
        return;
    QPointer<ZqLibraryCreateDialog> self(this);
    // The key derivation of a password takes a while: the library is written off the main thread.
    QThreadPool::globalInstance()->start([self, url = *url, choices, fakeCount, openLibrary, writer] {
        bool written = false;
        try {
            writer(url, choices, fakeCount);
            written = true;
        } catch (const std::exception &error) {
            zqPresentError(error);
        }
        QMetaObject::invokeMethod(
            self.data() ? static_cast<QObject *>(self.data()) : QCoreApplication::instance(),
            [self, url, written, openLibrary] {
                if (self)
                    Q_EMIT self->newLibraryFinished(url, written);
                if (written && openLibrary)
                    openLibrary(url);
            },
            Qt::QueuedConnection);
    });
}

void zqLibraryCreateNewDocument(bool isFolder,
                                QWidget *parent,
                                ZqLibraryCreateDialog::OpenLibrary openLibrary)
{
    ZqLibraryCreateDialog::shared().createNewDocument(isFolder,
                                                      parent,
                                                      std::move(openLibrary),
                                                      &ZqLibraryCreateDialog::currentLibraryFolder);
}

std::optional<QUrl> ZqLibraryCreateDialog::currentLibraryFolder()
{
    const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
    return library ? library->fileURL() : std::nullopt;
}

ZqLibraryCreatePanel *ZqLibraryCreateDialog::currentPanel() const
{
    return m_panel;
}
