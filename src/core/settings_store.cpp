#include "core/settings_store.h"

#include "core/statements.h"

#include <QCoreApplication>
#include <QSettings>

namespace morvane::core {

namespace {

// A fresh QSettings per call: nothing is cached by us, and every write is
// flushed to disk before the call returns.
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

enum class Access { Read, Write };

void throwOnError(const QSettings& settings, Access access)
{
    if (settings.status() == QSettings::AccessError) {
        throw Failure((access == Access::Read
                           ? QCoreApplication::translate("Settings", "Cannot read the settings file %1.")
                           : QCoreApplication::translate("Settings", "Cannot write the settings file %1."))
                          .arg(settings.fileName()));
    }
    if (settings.status() == QSettings::FormatError)
        throw Failure(
            QCoreApplication::translate("Settings", "The settings file %1 is damaged.").arg(settings.fileName()));
}

}  // namespace

QString readSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    throwOnError(settings, Access::Read);
    const QVariant value = settings.value(keyPath(section, key));
    return value.isValid() ? value.toString() : defaultValue;
}

void writeSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
    throwOnError(settings, Access::Write);
}

QString readSetting(const QString& key, const QString& defaultValue)
{
    return readSetting(QLatin1String(SettingsApplication), QLatin1String(SettingsSection), key, defaultValue);
}

void writeSetting(const QString& key, const QString& value)
{
    writeSetting(QLatin1String(SettingsApplication), QLatin1String(SettingsSection), key, value);
}

}  // namespace morvane::core
