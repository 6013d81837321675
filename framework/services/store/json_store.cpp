/*
 * Holds a JSON object in memory and writes it to its file through the disk writer. Each change
 * goes through one step that, with automatic saving on, starts a single-shot timer whose end
 * saves. A reload that fails marks the file unreadable, and saves are refused until a later reload
 * succeeds.
 */
#include "json_store.h"

#include "core/json_file.h"

#include <QDebug>
#include <QJsonDocument>

namespace framework::store {

namespace {
// Several changes in a row (a page setting one key after another) become one write.
constexpr int kAutoSaveDelayMs = 100;
} // namespace

JsonStore::JsonStore(QString path, QJsonObject content, QJsonObject defaults, bool autoSave,
                     DiskWriter& writer)
    : path_(std::move(path))
    , content_(std::move(content))
    , defaults_(std::move(defaults))
    , autoSave_(autoSave)
    , writer_(writer) {
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kAutoSaveDelayMs);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] {
        save([path = path_](const QString& error) {
            if (!error.isEmpty())
                qWarning().noquote() << "automatic save of" << path << "failed:" << error;
        });
    });
}

JsonStore::~JsonStore() {
    // An active timer means a change has not been handed over yet; save accepts an empty callback.
    if (saveTimer_.isActive())
        save({});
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
    const JsonFileRead read = readJsonObjectFile(path_);
    if (!read.error.isEmpty()) {
        unreadable_ = read.error + QStringLiteral("; it was left untouched");
        return unreadable_;
    }
    // The pending save belonged to the content being replaced here, so it is dropped.
    saveTimer_.stop();
    unreadable_.clear();
    content_ = read.content.value_or(defaults_);
    return {};
}

void JsonStore::save(DiskWriter::Done done) {
    saveTimer_.stop();
    if (!unreadable_.isEmpty()) {
        if (done)
            done(unreadable_);
        return;
    }
    // The text is built now, so changes made after this call are not part of this write.
    writer_.write(path_, QJsonDocument(content_).toJson(QJsonDocument::Indented), std::move(done));
}

void JsonStore::changed() {
    // Starting a running timer restarts it: changes at 0 and 60 ms give one save at 160 ms.
    if (autoSave_)
        saveTimer_.start();
}

} // namespace framework::store
