// Every record reads server JSON: wrong types must give empty fields or a JsonReadError, never a crash.
#include "model/AppConfigData.h"
#include "model/JsonRead.h"
#include "model/ActorGalleryModel.h"
#include "model/ActorModel.h"
#include "model/FilterDataModel.h"
#include "model/HomeDataModel.h"
#include "model/MovieDetail.h"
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
template<class Record>
void readAndWriteBack(const QJsonObject &o)
{
    try {
        const Record r = Record::fromJson(o);
        if constexpr (requires { r.toJson(); })
            (void)r.toJson().toCompactJson();
    } catch (const tamrix::JsonReadError &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    const QJsonObject o = doc.object();
    readAndWriteBack<tamrix::MovieDetail>(o);
    readAndWriteBack<tamrix::ToplamDetailModel>(o);
    readAndWriteBack<tamrix::HomeDataModel>(o);
    readAndWriteBack<tamrix::SearchItemModel>(o);
    readAndWriteBack<tamrix::SearchFilterDataModel>(o);
    readAndWriteBack<tamrix::SearchHotCardModel>(o);
    readAndWriteBack<tamrix::RecentMovieModel>(o);
    readAndWriteBack<tamrix::StudioDetailModel>(o);
    readAndWriteBack<tamrix::ActorModel>(o);
    readAndWriteBack<tamrix::ActorGalleryModel>(o);
    readAndWriteBack<tamrix::UserModel>(o);
    try {
        (void)tamrix::AppConfigData::fromJson(o);
    } catch (const tamrix::JsonReadError &) {
    }
    try {
        tamrix::FilterDataModel filter;
        filter.getContent(o);
    } catch (const tamrix::JsonReadError &) {
    }
    return 0;
}
