// Every record reads server JSON: wrong types must give empty fields or a JsonReadError, never a crash.
#include "model/ActorFilterModel.h"
#include "model/ActorGalleryModel.h"
#include "model/ActorModel.h"
#include "model/AppConfigData.h"
#include "model/Config.h"
#include "model/ConfigParts.h"
#include "model/DiyDataItems.h"
#include "model/DiyItem.h"
#include "model/FilterDataModel.h"
#include "model/FilterItemModel.h"
#include "model/HomeDataModel.h"
#include "model/JsonRead.h"
#include "model/MovieDetail.h"
#include "model/MovieDetailParts.h"
#include "model/RecentMovieModel.h"
#include "model/SearchFilterDataModel.h"
#include "model/SearchHotCardModel.h"
#include "model/SearchItemModel.h"
#include "model/StudioDetailModel.h"
#include "model/ToplamDetailModel.h"
#include "model/UserModel.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {
// JsonReadError is the one failure a record may report. Any other exception leaves this function
// and ends the run as a finding.
template <class Record> void readAndWriteBack(const QJsonObject &o)
{
    try {
        const Record r = Record::fromJson(o);
        // Some records can only be read, so the way back is compiled in just for types that have
        // toJson().
        if constexpr (requires { r.toJson(); })
            (void)r.toJson().toCompactJson();
    } catch (const tamrix::JsonReadError &) {
    }
}

// The fold runs the records from left to right, and each has its own try, so one that rejects the
// object does not keep the next from seeing it.
template <class... Records> void readAll(const QJsonObject &o)
{
    (readAndWriteBack<Records>(o), ...);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Text that does not parse gives a null document, so this one test turns away both broken JSON
    // and a top-level array.
    if (!doc.isObject())
        return 0;
    const QJsonObject o = doc.object();
    using namespace tamrix;
    // Whole answers first, then the nested records on their own so a seed reaches each directly.
    readAll<MovieDetail, ToplamDetailModel, HomeDataModel, SearchItemModel, SearchFilterDataModel, SearchHotCardModel,
            RecentMovieModel, StudioDetailModel, ActorModel, ActorGalleryModel, ActorFilterModel, UserModel,
            DiyDataItems, DiyItem, FilterItemModel, Config>(o);
    readAll<MovieRating, SetList, UrlInfo, Commit, MovieParentItem, Rating, Labels, Lang, Seek, Qualities, Extra,
            RecenMovieItemModel, SearchFilterItemModel, HotCardMovieModel, Cards, CatList, Info, Data, Child>(o);
    // Both forms share one try: when the first throws, the second is not reached for that input.
    try {
        (void)AppConfigData::fromJson(o);
        (void)AppConfigData::fromJson(o, 1765843200);
    } catch (const JsonReadError &) {
    }
    try {
        // This model is filled in place by getContent() instead of fromJson(), so it cannot go
        // through readAll. A fresh one for each input keeps runs independent.
        FilterDataModel filter;
        filter.getContent(o);
    } catch (const JsonReadError &) {
    }
    return 0;
}
