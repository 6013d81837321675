#include "json_store.h"

#include "store_file.h"

#include <QDebug>

namespace framework::store {

namespace {
// Several changes in a row (a page setting one key after another) become one write.
constexpr int kAutoSaveDelayMs = 100;
} // namespace

JsonStore::JsonStore(QString path, QJsonObject content, QJsonObject defaults, bool autoSave)
    : path_(std::move(path))
    , content_(std::move(content))
    , defaults_(std::move(defaults))
    , autoSave_(autoSave) {
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kAutoSaveDelayMs);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] { saveOnTimer(); });
}

JsonStore::~JsonStore() {
    if (saveTimer_.isActive())
        saveOnTimer();
}

std::optional<QJsonValue> JsonStore::value(const QString& key) const {
    const auto it = content_.constFind(key);
    if (it == content_.constEnd())
        return std::nullopt;
    return it.value();
}

void JsonStore::set(const QString& key, const QJsonValue& value) {
    content_.insert(key, value);
    changed();
}

bool JsonStore::remove(const QString& key) {
    if (!content_.contains(key))
        return false;
    content_.remove(key);
    changed();
    return true;
}

void JsonStore::clear() {
    content_ = {};
    changed();
}

void JsonStore::reset() {
    content_ = defaults_;
    changed();
}

QString JsonStore::reload() {
    const FileRead read = readStoreFile(path_);
    if (!read.error.isEmpty()) {
        unreadable_ = read.error;
        return read.error;
    }
    saveTimer_.stop();
    unreadable_.clear();
    content_ = read.content.value_or(defaults_);
    return {};
}

QString JsonStore::save() {
    saveTimer_.stop();
    if (!unreadable_.isEmpty())
        return unreadable_;
    return writeStoreFile(path_, content_);
}

void JsonStore::changed() {
    if (autoSave_)
        saveTimer_.start();
}

void JsonStore::saveOnTimer() {
    const QString error = save();
    if (!error.isEmpty())
        qWarning().noquote() << "automatic save failed:" << error;
}

} // namespace framework::store
