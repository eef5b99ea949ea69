// The settings store in an INI file: one group per section, strings as text, integers as whole
// numbers. Reading never creates a value; anything unreadable gives the caller's default.
#include "params/qsettings_store.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QFile>

#include <cstdint>

#include "params/atomic_save.h"

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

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

// Writes the values into the settings file at path through Qt's own INI writer, then checks that
// the file holds every one: Qt has been seen to report success for a file left empty.
std::string WriteValues(const std::string& path,
                        const std::map<std::pair<std::string, std::string>, QVariant>& values) {
    {
        QSettings file(ToQString(path), QSettings::IniFormat);
        for (const auto& [name, value] : values) {
            file.beginGroup(ToQString(name.first));
            file.setValue(ToQString(name.second), value);
            file.endGroup();
        }
        file.sync();
        if (file.status() != QSettings::NoError) {
            return "the settings could not be written";
        }
    }
    for (const auto& [name, value] : values) {
        std::string text;
        if (!RawValueText(ToQString(path), name.first, name.second, text)) {
            return "the written file lacks " + name.first + "/" + name.second;
        }
    }
    return {};
}

}  // namespace

// Only the one file counts: QSettings would otherwise also read HARBEX.ini and the system-wide
// /etc/xdg files for keys the user's file lacks.
QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("HARBEX"), QStringLiteral("harbex"))),
      perUser_(true) {
    settings_->setFallbacksEnabled(false);
}

QSettingsStore::QSettingsStore(const std::string& filePath)
    : settings_(std::make_unique<QSettings>(ToQString(filePath), QSettings::IniFormat)) {
    settings_->setFallbacksEnabled(false);
}

QSettingsStore::~QSettingsStore() = default;

std::string QSettingsStore::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultText) {
    const QVariant value = Lookup(section, key);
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
    const QVariant value = Lookup(section, key);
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

// The value of section/key, written or in the file, or an invalid variant when it is missing.
QVariant QSettingsStore::Lookup(const std::string& section, const std::string& key) const {
    const auto written = pending_.find({section, key});
    if (written != pending_.end()) {
        return written->second;
    }
    const auto unsaved = unsaved_.find({section, key});
    if (unsaved != unsaved_.end()) {
        return unsaved->second;
    }
    settings_->beginGroup(ToQString(section));
    QVariant value = settings_->value(ToQString(key));
    settings_->endGroup();
    return value;
}

bool QSettingsStore::WriteString(const std::string& section, const std::string& key,
                                 const std::string& text) {
    pending_[{section, key}] = ToQString(text);
    return true;
}

bool QSettingsStore::WriteInt(const std::string& section, const std::string& key,
                              std::int32_t number) {
    pending_[{section, key}] = static_cast<int>(number);
    return true;
}

std::string QSettingsStore::Commit() {
    if (pending_.empty()) {
        return {};
    }
    AtomicSaveOptions options;
    options.keepCurrentContent = keepOtherValues_;
    options.makeFolder = perUser_;
    const std::string why = SaveFileAtomically(
        FilePath(), [this](const std::string& path) { return WriteValues(path, pending_); },
        options);
    if (!why.empty()) {
        // Nothing stays pending: the next commit, of some other setting, must not save them.
        for (auto& [name, value] : pending_) {
            unsaved_[name] = std::move(value);
        }
        pending_.clear();
        return why;
    }
    for (const auto& written : pending_) {
        unsaved_.erase(written.first);
    }
    pending_.clear();
    settings_->sync();  // reads the new file
    return {};
}

bool QSettingsStore::Flush() { return Commit().empty(); }

std::string QSettingsStore::FilePath() const { return settings_->fileName().toStdString(); }
