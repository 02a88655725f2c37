#include "core/settings_store.h"

#include "core/statements.h"

#include <QSettings>

namespace morvane::core {

namespace {

// A fresh QSettings per call: nothing is cached by us, and every write is
// flushed to disk before the call returns.
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

void throwOnError(const QSettings& settings, const char* action)
{
    if (settings.status() == QSettings::AccessError)
        throw Failure(
            QStringLiteral("Cannot %1 the settings file %2.").arg(QLatin1String(action), settings.fileName()));
    if (settings.status() == QSettings::FormatError)
        throw Failure(QStringLiteral("The settings file %1 is damaged.").arg(settings.fileName()));
}

}  // namespace

QString ReadSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    throwOnError(settings, "read");
    const QVariant value = settings.value(keyPath(section, key));
    return value.isValid() ? value.toString() : defaultValue;
}

void WriteSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
    throwOnError(settings, "write");
}

QString ReadSetting(const QString& key, const QString& defaultValue)
{
    return ReadSetting(QLatin1String(SettingsApplication), QLatin1String(SettingsSection), key, defaultValue);
}

void WriteSetting(const QString& key, const QString& value)
{
    WriteSetting(QLatin1String(SettingsApplication), QLatin1String(SettingsSection), key, value);
}

}  // namespace morvane::core
