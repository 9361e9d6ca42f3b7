// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ZqDefaults.h"

#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqUserDefaults.h"

using namespace Qt::StringLiterals;
using Keys = AppSharedUserDefaultsController;

namespace
{

// Keys that only this model names; the others come from the shared key list.
constexpr const char *reminderActiveKey = "ReminderActive";
constexpr const char *reminderEndOfKey = "ReminderEndOf";
constexpr const char *reminderPeriodKey = "ReminderPeriod";

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

ZqDefaults::ZqDefaults(ZqUserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? *defaults : ZqUserDefaults::standard())
{
    connect(&m_defaults, &ZqUserDefaults::valueChanged, this, &ZqDefaults::defaultsChanged);
}

// clang-format off
bool ZqDefaults::beta() const { return m_defaults.boolValue(key(betaKey), false); }
void ZqDefaults::setBeta(bool value) { m_defaults.setValue(key(betaKey), value); }
bool ZqDefaults::automaticUpdates() const { return m_defaults.boolValue(key(automaticUpdatesKey), false); }
void ZqDefaults::setAutomaticUpdates(bool value) { m_defaults.setValue(key(automaticUpdatesKey), value); }
bool ZqDefaults::reminderActive() const { return m_defaults.boolValue(key(reminderActiveKey), true); }
void ZqDefaults::setReminderActive(bool value) { m_defaults.setValue(key(reminderActiveKey), value); }
qint64 ZqDefaults::reminderEndOf() const { return m_defaults.integerValue(key(reminderEndOfKey), 0); }
void ZqDefaults::setReminderEndOf(qint64 value) { m_defaults.setValue(key(reminderEndOfKey), value); }
qint64 ZqDefaults::reminderPeriod() const { return m_defaults.integerValue(key(reminderPeriodKey), 0); }
void ZqDefaults::setReminderPeriod(qint64 value) { m_defaults.setValue(key(reminderPeriodKey), value); }

bool ZqDefaults::dorvaneSyncIgnoreFileChanges() const
{ return m_defaults.boolValue(key(Keys::syncIgnoreFileChanges), false); }
void ZqDefaults::setDorvaneSyncIgnoreFileChanges(bool value)
{ m_defaults.setValue(key(Keys::syncIgnoreFileChanges), value); }
bool ZqDefaults::dorvaneSyncIgnoreWindowActive() const
{ return m_defaults.boolValue(key(Keys::syncIgnoreWindowActive), false); }
void ZqDefaults::setDorvaneSyncIgnoreWindowActive(bool value)
{ m_defaults.setValue(key(Keys::syncIgnoreWindowActive), value); }
QString ZqDefaults::visionLanguage() const
{ return m_defaults.stringValue(key(Keys::visionLanguage), u"en-US"_s); }
void ZqDefaults::setVisionLanguage(const QString &value) { m_defaults.setValue(key(Keys::visionLanguage), value); }
bool ZqDefaults::visionGuessLanguage() const { return m_defaults.boolValue(key(Keys::visionGuessLanguage), true); }
void ZqDefaults::setVisionGuessLanguage(bool value) { m_defaults.setValue(key(Keys::visionGuessLanguage), value); }
bool ZqDefaults::visionBestRecognition() const { return m_defaults.boolValue(key(Keys::visionBest), true); }
void ZqDefaults::setVisionBestRecognition(bool value) { m_defaults.setValue(key(Keys::visionBest), value); }
bool ZqDefaults::visionLanguageCorrection() const
{ return m_defaults.boolValue(key(Keys::visionLangCorrection), true); }
void ZqDefaults::setVisionLanguageCorrection(bool value)
{ m_defaults.setValue(key(Keys::visionLangCorrection), value); }
bool ZqDefaults::dorvaneWebappUseLocalhost() const
{ return m_defaults.boolValue(key(Keys::webappUseLocalhost), false); }
void ZqDefaults::setDorvaneWebappUseLocalhost(bool value)
{ m_defaults.setValue(key(Keys::webappUseLocalhost), value); }
bool ZqDefaults::dorvaneReplaceClassic() const { return m_defaults.boolValue(key(Keys::replaceClassic), false); }
void ZqDefaults::setDorvaneReplaceClassic(bool value) { m_defaults.setValue(key(Keys::replaceClassic), value); }
bool ZqDefaults::dorvaneReplaceLiquidGlass() const
{ return m_defaults.boolValue(key(Keys::disableSolarium), false); }
void ZqDefaults::setDorvaneReplaceLiquidGlass(bool value)
{ m_defaults.setValue(key(Keys::disableSolarium), value); }
bool ZqDefaults::tempFolderCleanup() const { return m_defaults.boolValue(key(Keys::tempFolderCleanup), false); }
void ZqDefaults::setTempFolderCleanup(bool value) { m_defaults.setValue(key(Keys::tempFolderCleanup), value); }

// clang-format on
