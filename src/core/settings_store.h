#pragma once
// The per-user settings store: string values addressed by application name,
// section and key, kept in an INI file in the user's config folder.

#include <QString>

namespace morvane::core {

inline constexpr char SettingsApplication[] = "Vantrel";
inline constexpr char SettingsSection[] = "Morvane";

// The stored value, or `defaultValue` when the key does not exist. A key that
// holds "" reads as "". Throws Failure when the store cannot be read.
QString readSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue);

// Stores `value` unchanged (any characters, control characters included) and
// writes it to disk at once. Throws Failure when the store cannot be written.
void writeSetting(const QString& application, const QString& section, const QString& key, const QString& value);

// The same, under this program's application and section.
QString readSetting(const QString& key, const QString& defaultValue);
void writeSetting(const QString& key, const QString& value);

}  // namespace morvane::core
