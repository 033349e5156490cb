#include "model/SubTitleStyle.h"

#include "model/JsonMap.h"
#include "model/JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamrix {

namespace {
struct Field
{
    const char *key;
    int SubTitleStyle::*member;
    int optionCount;
};

constexpr Field kFields[] = {
    {"bgColorIndex", &SubTitleStyle::bgColorIndex, 20},  {"bgOpacityIndex", &SubTitleStyle::bgOpacityIndex, 5},
    {"ugSizeIndex", &SubTitleStyle::ugSizeIndex, 9},     {"otherSizeIndex", &SubTitleStyle::otherSizeIndex, 9},
    {"fontIndex", &SubTitleStyle::fontIndex, 5},         {"ugColorIndex", &SubTitleStyle::ugColorIndex, 20},
    {"otherColorIndex", &SubTitleStyle::otherColorIndex, 20},
};
} // namespace

QByteArray SubTitleStyle::toStoredText() const
{
    JsonMap map;
    for (const Field &f : kFields)
        map.insert(QLatin1String(f.key), this->*f.member);
    return map.toCompactJson();
}

std::optional<SubTitleStyle> SubTitleStyle::fromStoredText(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    SubTitleStyle style;
    for (const Field &f : kFields) {
        // An index outside its list would crash the panels that look it up.
        const std::optional<qint64> v = json::readInt(o, QLatin1String(f.key));
        if (v && *v >= 0 && *v < f.optionCount)
            style.*f.member = int(*v);
    }
    return style;
}

} // namespace tamrix
