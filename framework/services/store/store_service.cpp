/*
 * Answers the page's store commands by checking their arguments and passing them to a store held
 * in memory. A store must be loaded first: load reads its file and adds it to the map, and the
 * other operations look it up there by name and fail when it is absent. Nothing here removes a
 * store from the map, so it stays loaded as long as the service lives. Each handler checks for
 * refused arguments before it uses their values.
 */
#include "store_service.h"

#include "core/arg_reader.h"
#include "core/json_file.h"
#include "core/paths.h"

#include <QDir>
#include <QJsonArray>

namespace framework {

namespace {
const QString kAll = QStringLiteral("store:default");
const QString kRead = QStringLiteral("store:allow-read");
} // namespace

QList<Command> StoreService::commands() {
    using S = StoreService;
    // These two rows bypass onStore because they must also answer when the store is not loaded
    // yet.
    return {row(this, "load", {kAll, kRead}, &S::load),
            row(this, "get_store", {kAll, kRead}, &S::getStore),
            onStore("get", true, &S::get),
            onStore("has", true, &S::has),
            onStore("keys", true, &S::keys),
            onStore("values", true, &S::values),
            onStore("entries", true, &S::entries),
            onStore("length", true, &S::length),
            onStore("set", false, &S::set),
            onStore("delete", false, &S::remove),
            onStore("clear", false, &S::clear),
            onStore("reset", false, &S::reset),
            onStore("reload", false, &S::reload),
            onStore("save", false, &S::save)};
}

Result<QString> StoreService::storeName(const ArgReader& args) const {
    const auto name = args.text(QStringLiteral("path"));
    // Dot-files in the folder belong to the framework (window state, notification permission).
    if (name && (!paths::isPlainFileName(*name) || name->startsWith(QLatin1Char('.'))))
        return args.refuse<QString>(
            QStringLiteral("path"),
            QStringLiteral("a store is named by a plain file name, not \"%1\"").arg(*name));
    return name;
}

Command StoreService::onStore(const char* command, bool reads, Operation operation) {
    return Command{QStringLiteral("store|") + QLatin1String(command),
                   reads ? QStringList{kAll, kRead} : QStringList{kAll},
                   {},
                   [this, operation](const Invocation& call, const Reply& reply) {
                       const ArgReader args(call);
                       const auto name = storeName(args);
                       if (args.refused(reply))
                           return;
                       // The lookup runs on each call, not when the table is built, so a command
                       // works as soon as load has added its store.
                       const auto it = stores_.find(*name);
                       if (it == stores_.end())
                           return reply.fail(
                               QStringLiteral("the store %1 is not loaded").arg(*name));
                       (this->*operation)(*it->second, args, reply);
                   }};
}

void StoreService::load(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto name = storeName(args);
    const auto options = args.nullableObject(QStringLiteral("options"));
    // Without options the nested reader gets an empty object, so both settings below come out as
    // not given.
    const ArgReader option(args, options ? options->value_or(QJsonObject()) : QJsonObject());
    const auto autoSave = option.nullableBool(QStringLiteral("autoSave"));
    const auto defaults = option.nullableObject(QStringLiteral("defaults"));
    // The dereferences below count on this one check covering the nested reader's arguments as
    // well.
    if (args.refused(reply))
        return;
    // A second load changes nothing: its autoSave and defaults are ignored, and the first caller's
    // stay in force.
    if (stores_.count(*name))
        return reply.ok(*name); // the copy in memory is the newest; the file may lag behind it

    const QString path = QDir(paths::configDir()).filePath(*name);
    const JsonFileRead read = readJsonObjectFile(path);
    if (!read.error.isEmpty())
        return reply.fail(QStringLiteral("cannot load the store %1: %2; it was left untouched")
                              .arg(*name, read.error));
    // The defaults replace a missing file but are not merged into an existing one. With defaults
    // {"a":1,"b":2} and a file {"a":5}, the store starts as {"a":5}, and a later reset gives
    // {"a":1,"b":2}.
    const QJsonObject initial = defaults->value_or(QJsonObject());
    stores_[*name] =
        std::make_unique<store::JsonStore>(path, read.content.value_or(initial), initial,
                                           autoSave->value_or(false), context().diskWriter());
    reply.ok(*name);
}

void StoreService::getStore(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto name = storeName(args);
    if (args.refused(reply))
        return;
    // A store that is not loaded is answered with null, not with an error, so the page can ask
    // without loading it.
    reply.ok(stores_.count(*name) ? QJsonValue(*name) : QJsonValue());
}

void StoreService::get(store::JsonStore& store, const ArgReader& args, const Reply& reply) {
    const auto key = args.text(QStringLiteral("key"));
    if (args.refused(reply))
        return;
    const auto value = store.value(*key);
    // The wrapping object tells a stored null, {"value": null}, from a missing key, {}.
    reply.ok(value ? QJsonObject{{QStringLiteral("value"), *value}} : QJsonObject());
}

void StoreService::set(store::JsonStore& store, const ArgReader& args, const Reply& reply) {
    const auto key = args.text(QStringLiteral("key"));
    if (args.refused(reply))
        return;
    // JSON has no "undefined": a key set without a value is gone.
    if (args.has(QStringLiteral("value")))
        store.set(*key, *args.value(QStringLiteral("value")));
    else
        store.remove(*key);
    reply.ok();
}

void StoreService::has(store::JsonStore& store, const ArgReader& args, const Reply& reply) {
    const auto key = args.text(QStringLiteral("key"));
    // A key that holds null still counts as present, because the optional is tested and not the
    // value in it.
    if (!args.refused(reply))
        reply.ok(store.value(*key).has_value());
}

void StoreService::remove(store::JsonStore& store, const ArgReader& args, const Reply& reply) {
    const auto key = args.text(QStringLiteral("key"));
    if (!args.refused(reply))
        reply.ok(store.remove(*key));
}

void StoreService::clear(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    store.clear();
    reply.ok();
}

void StoreService::reset(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    store.reset();
    reply.ok();
}

void StoreService::keys(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    reply.ok(QJsonArray::fromStringList(store.content().keys()));
}

void StoreService::values(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    QJsonArray values;
    // Walks the same object as keys and entries do, so position i means the same key in all three
    // while the store is unchanged.
    for (const QJsonValue& value : store.content())
        values.append(value);
    reply.ok(values);
}

void StoreService::entries(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    QJsonArray entries;
    const QJsonObject& content = store.content();
    for (auto it = content.constBegin(); it != content.constEnd(); ++it)
        entries.append(QJsonArray{it.key(), it.value()});
    reply.ok(entries);
}

void StoreService::length(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    reply.ok(store.content().size());
}

void StoreService::reload(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    reply.settle(store.reload());
}

void StoreService::save(store::JsonStore& store, const ArgReader&, const Reply& reply) {
    // The callback holds its own copy of the reply because the write may end after this handler
    // has returned.
    store.save([reply](const QString& error) { reply.settle(error); });
}

} // namespace framework
