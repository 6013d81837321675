#include "window_state_record.h"

#include "core/arg_reader.h"

namespace framework {

QJsonObject WindowStateRecord::toJson() const {
    return {{"width", width},
            {"height", height},
            {"x", x},
            {"y", y},
            {"prev_x", prevX},
            {"prev_y", prevY},
            {"maximized", maximized},
            {"visible", visible},
            {"decorated", decorated},
            {"fullscreen", fullscreen}};
}

std::optional<WindowStateRecord> WindowStateRecord::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto width = json::toI32(o.value("width"));
    const auto height = json::toI32(o.value("height"));
    const auto x = json::toI32(o.value("x"));
    const auto y = json::toI32(o.value("y"));
    const auto prevX = json::toI32(o.value("prev_x"));
    const auto prevY = json::toI32(o.value("prev_y"));
    const auto maximized = json::toBool(o.value("maximized"));
    const auto visible = json::toBool(o.value("visible"));
    const auto decorated = json::toBool(o.value("decorated"));
    const auto fullscreen = json::toBool(o.value("fullscreen"));
    if (!width || !height || !x || !y || !prevX || !prevY || !maximized || !visible || !decorated ||
        !fullscreen)
        return std::nullopt;
    return WindowStateRecord{*width, *height,    *x,       *y,         *prevX,
                             *prevY, *maximized, *visible, *decorated, *fullscreen};
}

} // namespace framework
