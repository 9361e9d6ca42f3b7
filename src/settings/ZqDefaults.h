// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class ZqUserDefaults;

// The application-wide settings that belong to this machine and not to a library, as properties for the
// settings panes. It holds no value of its own: every read goes to the user defaults (stored, then
// registered, then the property's declared default) and every write stores the key at once, so several
// instances, and readers that use the keys directly, always agree. Main thread.
class ZqDefaults : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool beta READ beta WRITE setBeta NOTIFY defaultsChanged)
    Q_PROPERTY(bool automaticUpdates READ automaticUpdates WRITE setAutomaticUpdates NOTIFY defaultsChanged)
    Q_PROPERTY(bool reminderActive READ reminderActive WRITE setReminderActive NOTIFY defaultsChanged)
    Q_PROPERTY(qint64 reminderEndOf READ reminderEndOf WRITE setReminderEndOf NOTIFY defaultsChanged)
    Q_PROPERTY(qint64 reminderPeriod READ reminderPeriod WRITE setReminderPeriod NOTIFY defaultsChanged)
    Q_PROPERTY(bool dorvaneSyncIgnoreFileChanges READ dorvaneSyncIgnoreFileChanges WRITE
                   setDorvaneSyncIgnoreFileChanges NOTIFY defaultsChanged)
    Q_PROPERTY(bool dorvaneSyncIgnoreWindowActive READ dorvaneSyncIgnoreWindowActive WRITE
                   setDorvaneSyncIgnoreWindowActive NOTIFY defaultsChanged)
    Q_PROPERTY(QString visionLanguage READ visionLanguage WRITE setVisionLanguage NOTIFY defaultsChanged)
    Q_PROPERTY(
        bool visionGuessLanguage READ visionGuessLanguage WRITE setVisionGuessLanguage NOTIFY defaultsChanged)
    Q_PROPERTY(bool visionBestRecognition READ visionBestRecognition WRITE setVisionBestRecognition NOTIFY
                   defaultsChanged)
    Q_PROPERTY(bool visionLanguageCorrection READ visionLanguageCorrection WRITE setVisionLanguageCorrection
                   NOTIFY defaultsChanged)
    Q_PROPERTY(bool dorvaneWebappUseLocalhost READ dorvaneWebappUseLocalhost WRITE
                   setDorvaneWebappUseLocalhost NOTIFY defaultsChanged)
    Q_PROPERTY(bool dorvaneReplaceClassic READ dorvaneReplaceClassic WRITE setDorvaneReplaceClassic NOTIFY
                   defaultsChanged)
    Q_PROPERTY(bool dorvaneReplaceLiquidGlass READ dorvaneReplaceLiquidGlass WRITE
                   setDorvaneReplaceLiquidGlass NOTIFY defaultsChanged)
    Q_PROPERTY(
        bool tempFolderCleanup READ tempFolderCleanup WRITE setTempFolderCleanup NOTIFY defaultsChanged)

public:
    // "Include test versions" and "Tell me when a new version is available": the update notice reads
    // them too.
    static constexpr const char *betaKey = "Beta";
    static constexpr const char *automaticUpdatesKey = "SUAutomaticallyUpdate";

    // Works on the given defaults (the application's when none is given), which must outlive it.
    explicit ZqDefaults(ZqUserDefaults *defaults = nullptr, QObject *parent = nullptr);

    bool beta() const;
    void setBeta(bool value);
    bool automaticUpdates() const;
    void setAutomaticUpdates(bool value);
    bool reminderActive() const;
    void setReminderActive(bool value);
    qint64 reminderEndOf() const;
    void setReminderEndOf(qint64 value);
    qint64 reminderPeriod() const;
    void setReminderPeriod(qint64 value);
    bool dorvaneSyncIgnoreFileChanges() const;
    void setDorvaneSyncIgnoreFileChanges(bool value);
    bool dorvaneSyncIgnoreWindowActive() const;
    void setDorvaneSyncIgnoreWindowActive(bool value);
    QString visionLanguage() const;
    void setVisionLanguage(const QString &value);
    bool visionGuessLanguage() const;
    void setVisionGuessLanguage(bool value);
    bool visionBestRecognition() const;
    void setVisionBestRecognition(bool value);
    bool visionLanguageCorrection() const;
    void setVisionLanguageCorrection(bool value);
    bool dorvaneWebappUseLocalhost() const;
    void setDorvaneWebappUseLocalhost(bool value);
    bool dorvaneReplaceClassic() const;
    void setDorvaneReplaceClassic(bool value);
    bool dorvaneReplaceLiquidGlass() const;
    void setDorvaneReplaceLiquidGlass(bool value);
    bool tempFolderCleanup() const;
    void setTempFolderCleanup(bool value);

Q_SIGNALS:
    // Some key changed through the user defaults object this one works on.
    void defaultsChanged();

private:
    ZqUserDefaults &m_defaults;
};
