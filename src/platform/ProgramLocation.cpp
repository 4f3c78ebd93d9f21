/*
 * Keeps one text value per maker and application in a per-user INI file through QSettings. Each
 * call opens its own settings object, so no state is held here between a write and a later read.
 */
#include "platform/ProgramLocation.h"

#include <QSettings>
#include <memory>

namespace twk {
namespace {

const char *const kLocationKey = "Location";

std::unique_ptr<QSettings> Open(const std::string &maker, const std::string &application) {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromStdString(maker), QString::fromStdString(application));
}

} // namespace

std::filesystem::path LocationSettingsFile(const std::string &maker, const std::string &application) {
    return Open(maker, application)->fileName().toStdString();
}

std::filesystem::path ReadLocationValue(const std::string &maker, const std::string &application) {
    return Open(maker, application)->value(kLocationKey).toString().toStdString();
}

bool WriteLocationValue(const std::filesystem::path &location, const std::string &maker,
                        const std::string &application) {
    auto settings = Open(maker, application);
    settings->setValue(kLocationKey, QString::fromStdString(location.string()));
    // QSettings may put off its writing; sync does it now, so that the status read next tells
    // whether the value reached the file.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace twk
