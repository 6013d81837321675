#pragma once

#include "core/arg_reader.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One toast card's data, as the page sends it to `show_toast` and the toast page receives it.
struct ToastPayload {
    qint64 id = 0;
    qint64 appId = 0;
    QString appName;
    std::optional<QString> appImage;
    std::optional<QString> mediaUrl;
    QString title;
    QString body;
    qint32 priority = 0;
    QString date;
    bool isMarkdown = false;

    // Reads the argument `key`: an object with the ten keys (others ignored) or an array of the
    // ten values in field order. Types are checked, nothing else; a refusal names `key`.
    static framework::Result<ToastPayload> read(const framework::ArgReader& args,
                                                const QString& key);

    // The ten keys and nothing else; none as null.
    QJsonObject toJson() const;
};
