// SPDX-License-Identifier: AGPL-3.0-or-later
// The creation dialog in demo mode: a new library filled with the demo-content script's documents.
#include "create/FakeLibraryData.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

// Opens the creation dialog in demo mode and gives it its own title, confirm text and proposed
// name. It shares showPanel() with the empty library, so confirmation, writing and opening follow
// the same path with a different writer. The texts are set afterwards, which works because
// showPanel() returns while the panel is still open.
void ZqLibraryCreateDialog::createFakeDocument(bool isFolder,
                                               QWidget *parent,
                                               OpenLibrary openLibrary,
                                               OpenLibraryFolder openLibraryFolder)
{
    showPanel(StateCreateMode::fake,
              isFolder,
              parent,
              std::move(openLibrary),
              std::move(openLibraryFolder),
              [](const QUrl &url, const ZqNewLibraryChoices &choices, qint64 fakeCount) {
                  // Runs on the worker with the count finish() read from the state before dropping
                  // it. An exception from here is reported as a failed write.
                  generateFakeData(url, choices, fakeCount);
              });
    // showPanel() has just stored the new panel in m_panel.
    if (m_panel) {
        m_panel->setWindowTitle(zqLocalized(u"save.fake.title"_s));
        m_panel->setLabelText(QFileDialog::Accept, zqLocalized(u"save.fake.action"_s));
        // Replaces the constructor's default name. Not being one of the default names, it keeps
        // its base when the user switches the storage type.
        m_panel->setNameFieldText(
            ZqLibraryCreatePanel::nameForStorage(zqLocalized(u"save.fake.name"_s), !isFolder));
    }
}

void zqLibraryCreateFakeDocument(bool isFolder,
                                 QWidget *parent,
                                 ZqLibraryCreateDialog::OpenLibrary openLibrary)
{
    ZqLibraryCreateDialog::shared().createFakeDocument(isFolder,
                                                       parent,
                                                       std::move(openLibrary),
                                                       &ZqLibraryCreateDialog::currentLibraryFolder);
}
