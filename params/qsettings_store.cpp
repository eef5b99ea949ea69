// The settings store in an INI file: one group per section, strings as text, integers as whole
// numbers. Reading never creates a value; anything unreadable gives the caller's default.
#include "params/qsettings_store.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QFile>

#include <cstdint>

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// The value of section/key, or an invalid variant when it is missing.
QVariant Lookup(QSettings& settings, const std::string& section, const std::string& key) {
    settings.beginGroup(ToQString(section));
    QVariant value = settings.value(ToQString(key));
    settings.endGroup();
    return value;
}

// A whole number in -2147483648..4294967295 written in decimal, nothing else.
bool ParseWholeNumber(const QString& text, std::int64_t& number) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size()) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > 4294967295LL) {
            return false;
        }
    }
    number = negative ? -magnitude : magnitude;
    return number >= -2147483648LL && number <= 4294967295LL;
}

// Undoes the %XX escapes with which the INI file holds group and key names ("Cable%20Dynamics").
QString UnescapeName(const QByteArray& raw) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.trimmed()));
}

// The text after "=" of section/key as it stands in the file, for values that QSettings splits
// into a list at their commas.
bool RawValueText(const QString& filePath, const std::string& section, const std::string& key,
                  std::string& text) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString wantedSection = ToQString(section);
    const QString wantedKey = ToQString(key);
    bool inSection = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            inSection = UnescapeName(line.mid(1, line.size() - 2)) == wantedSection;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inSection && equals > 0 && UnescapeName(line.left(equals)) == wantedKey) {
            text = line.mid(equals + 1).trimmed().toStdString();
            return true;
        }
    }
    return false;
}

}  // namespace

// Only the one file counts: QSettings would otherwise also read HARBEX.ini and the system-wide
// /etc/xdg files for keys the user's file lacks.
QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("HARBEX"), QStringLiteral("harbex"))) {
    settings_->setFallbacksEnabled(false);
}

QSettingsStore::QSettingsStore(const std::string& filePath)
    : settings_(std::make_unique<QSettings>(ToQString(filePath), QSettings::IniFormat)) {
    settings_->setFallbacksEnabled(false);
}

QSettingsStore::~QSettingsStore() = default;

std::string QSettingsStore::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultText) {
    const QVariant value = Lookup(*settings_, section, key);
    if (!value.isValid()) {
        return defaultText;
    }
    // An unquoted value with commas, edited by hand, comes back as a list: give its text.
    if (value.typeId() == QMetaType::QStringList) {
        std::string raw;
        if (RawValueText(settings_->fileName(), section, key, raw)) {
            return raw;
        }
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    }
    if (!value.canConvert<QString>()) {
        return defaultText;
    }
    return value.toString().toStdString();
}

std::uint32_t QSettingsStore::GetInt(const std::string& section, const std::string& key,
                                     std::uint32_t defaultNumber) {
    const QVariant value = Lookup(*settings_, section, key);
    std::int64_t number = 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        if (!ParseWholeNumber(value.toString(), number)) {
            return defaultNumber;
        }
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        number = value.toLongLong();
        if (number < -2147483648LL || number > 4294967295LL) {
            return defaultNumber;
        }
        break;
    default:
        return defaultNumber;
    }
    // Negative numbers are the int32 bit patterns of the unsigned value.
    return static_cast<std::uint32_t>(number < 0 ? number + 4294967296LL : number);
}

bool QSettingsStore::WriteString(const std::string& section, const std::string& key,
                                 const std::string& text) {
    settings_->beginGroup(ToQString(section));
    settings_->setValue(ToQString(key), ToQString(text));
    settings_->endGroup();
    return settings_->isWritable();
}

bool QSettingsStore::WriteInt(const std::string& section, const std::string& key, std::int32_t number) {
    settings_->beginGroup(ToQString(section));
    settings_->setValue(ToQString(key), static_cast<int>(number));
    settings_->endGroup();
    return settings_->isWritable();
}

bool QSettingsStore::Flush() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string QSettingsStore::FilePath() const { return settings_->fileName().toStdString(); }
