// The subtitle track list of an episode, from the envelope to the tracks the player lists:
// any answer gives tracks (the first two selected) and at most an error line, never a crash.
#include "FuzzEnvelope.h"
#include "model/SubtitleModel.h"
#include "services/ServiceYield.h"

#include <QJsonArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> envelope = tamrix::fuzz::envelopeOf(data, size);
    if (!envelope)
        return 0;
    // As the track list request hands it on.
    QJsonObject list;
    try {
        if (tamrix::yield::isCodeOne(*envelope))
            list = tamrix::yield::recordOf(*envelope);
    } catch (const tamrix::HttpTypeError &) {
        return 0;
    }
    const tamrix::SubtitleModel::List read = tamrix::SubtitleModel::listFromJson(list);
    const QJsonValue entries = list.value(QStringLiteral("list"));
    // Never more tracks than entries; a whole reading takes them all.
    const qsizetype given = entries.isArray() ? entries.toArray().size() : 0;
    if (read.tracks.size() > given || (read.error.isEmpty() && read.tracks.size() != given))
        __builtin_trap();
    for (qsizetype i = 0; i < read.tracks.size(); ++i) {
        if (read.tracks.at(i).selected != (i < 2))
            __builtin_trap();
    }
    return 0;
}
