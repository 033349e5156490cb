// The blocked-account notice: the sign-in answer's "data" as the notice reads it. Texts are
// taken in order up to the first value that is not one; nothing else may come of any data.
#include "FuzzEnvelope.h"
#include "dialogs/BlackNoticeModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> envelope = tamrix::fuzz::envelopeOf(data, size);
    if (!envelope)
        return 0;
    const QJsonValue notice = envelope->value(QStringLiteral("data"));
    if (!notice.isObject())
        return 0;
    // The router hands the dialog the data as a map.
    const QVariantMap map = notice.toObject().toVariantMap();
    tamrix::BlackNoticeModel model;
    model.setData(map);
    const QString texts[] = {model.title(), model.reason(), model.btnText(), model.icon()};
    const char *keys[] = {"title", "reason", "btn_text", "icon"};
    bool stopped = false;
    for (int i = 0; i < 4; ++i) {
        const QJsonValue value = notice.toObject().value(QLatin1String(keys[i]));
        stopped = stopped || !value.isString();
        if (texts[i] != (stopped ? QString() : value.toString()))
            __builtin_trap();
    }
    return 0;
}
