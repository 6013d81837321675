#include "store_service.h"
#include "core/errors.h"

#include "core/arg_reader.h"
#include "core/paths.h"
#include "store_file.h"

#include <QDir>
#include <QJsonArray>

namespace framework {

namespace {
const QString kPrefix = QStringLiteral("store|");
const QStringList kCommands = {
    QStringLiteral("load"),    QStringLiteral("get"),       QStringLiteral("set"),
    QStringLiteral("has"),     QStringLiteral("delete"),    QStringLiteral("clear"),
    QStringLiteral("reset"),   QStringLiteral("keys"),      QStringLiteral("values"),
    QStringLiteral("entries"), QStringLiteral("length"),    QStringLiteral("reload"),
    QStringLiteral("save"),    QStringLiteral("get_store"),
};

void answer(const Reply& reply, const QString& error) {
    if (error.isEmpty())
        reply.ok();
    else
        reply.fail(error);
}
} // namespace

QList<Permission> StoreService::permissions() const {
    QStringList commands;
    for (const QString& command : kCommands)
        commands << kPrefix + command;
    return {{QStringLiteral("store:default"), commands}};
}

void StoreService::invoke(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const QString command = inv.command.mid(kPrefix.size());
    if (!kCommands.contains(command))
        return reply.fail(commandNotFound(inv.command));

    const QString name = args.text(QStringLiteral("path"));
    // Dot-files in the folder belong to the framework (window state, notification permission).
    if (!paths::isPlainFileName(name) || name.startsWith(QLatin1Char('.')))
        args.reject(QStringLiteral("path"),
                    QStringLiteral("a store is named by a plain file name, not \"%1\"").arg(name));

    if (command == QLatin1String("load"))
        return load(name, args, reply);
    const auto it = stores_.find(name);
    if (command == QLatin1String("get_store"))
        return reply.ok(it == stores_.end() ? QJsonValue() : QJsonValue(name));
    if (it == stores_.end())
        return reply.fail(QStringLiteral("the store %1 is not loaded").arg(name));
    operate(*it->second, command, args, reply);
}

void StoreService::load(const QString& name, const ArgReader& args, const Reply& reply) {
    if (stores_.count(name))
        return reply.ok(name); // the copy in memory is the newest; the file may lag behind it

    const QJsonObject options =
        args.nullableObject(QStringLiteral("options")).value_or(QJsonObject());
    const ArgReader option(QStringLiteral("store|load"), options);
    const bool autoSave = option.nullableBool(QStringLiteral("autoSave")).value_or(false);
    const QJsonObject defaults =
        option.nullableObject(QStringLiteral("defaults")).value_or(QJsonObject());

    const QString path = QDir(paths::configDir()).filePath(name);
    const store::FileRead read = store::readStoreFile(path);
    if (!read.error.isEmpty())
        return reply.fail(QStringLiteral("cannot load the store %1: %2").arg(name, read.error));
    stores_[name] = std::make_unique<store::JsonStore>(path, read.content.value_or(defaults),
                                                       defaults, autoSave);
    reply.ok(name);
}

void StoreService::operate(store::JsonStore& store, const QString& command, const ArgReader& args,
                           const Reply& reply) {
    const auto key = [&args] { return args.text(QStringLiteral("key")); };
    if (command == QLatin1String("get")) {
        const auto value = store.value(key());
        return reply.ok(value ? QJsonObject{{QStringLiteral("value"), *value}} : QJsonObject());
    }
    if (command == QLatin1String("set")) {
        // JSON has no "undefined": a key set without a value is gone.
        if (args.has(QStringLiteral("value")))
            store.set(key(), args.value(QStringLiteral("value")));
        else
            store.remove(key());
        return reply.ok();
    }
    if (command == QLatin1String("has"))
        return reply.ok(store.value(key()).has_value());
    if (command == QLatin1String("delete"))
        return reply.ok(store.remove(key()));
    if (command == QLatin1String("clear")) {
        store.clear();
        return reply.ok();
    }
    if (command == QLatin1String("reset")) {
        store.reset();
        return reply.ok();
    }
    const QJsonObject& content = store.content();
    if (command == QLatin1String("keys"))
        return reply.ok(QJsonArray::fromStringList(content.keys()));
    if (command == QLatin1String("values")) {
        QJsonArray values;
        for (const QJsonValue& value : content)
            values.append(value);
        return reply.ok(values);
    }
    if (command == QLatin1String("entries")) {
        QJsonArray entries;
        for (auto it = content.constBegin(); it != content.constEnd(); ++it)
            entries.append(QJsonArray{it.key(), it.value()});
        return reply.ok(entries);
    }
    if (command == QLatin1String("length"))
        return reply.ok(content.size());
    if (command == QLatin1String("reload"))
        return answer(reply, store.reload());
    answer(reply, store.save()); // "save"
}

} // namespace framework
