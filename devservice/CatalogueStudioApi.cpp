// A studio's page: its titles by kind.
#include "CatalogueApi.h"

#include "ApiFields.h"
#include "DevCatalogue.h"
#include "MediaGen.h"
#include "Pictures.h"

#include <QJsonArray>

namespace tamrix::dev::catalogue {

namespace {

class StudioApi : public CatalogueGroup
{
public:
    using CatalogueGroup::CatalogueGroup;

    // Splits the studio's titles into sections by kind, in the order 1 to 5, and leaves out a kind
    // that has none. A studio with titles of kinds 2 and 4 gets two sections, kind 2 first.
    ApiAnswer studioDetail(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(QStringLiteral("id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevStudio *s = m_cat.studio(id);
        if (!s)
            return ApiAnswer::fail(404, QStringLiteral("no studio %1").arg(id));
        const QList<qint64> titles = m_cat.titlesOfStudio(id);
        QJsonArray sections;
        for (int k = 1; k <= 5; ++k) {
            QJsonArray data;
            for (qint64 t : titles) {
                // title(t) is not null here, because titlesOfStudio took the ids from the same
                // map. Generated titles have ids from firstSynthetic up and are left out, so their
                // number does not change the sections.
                if (m_cat.title(t)->type == k && t < ids::firstSynthetic)
                    data.append(m_cat.titleCard(*m_cat.title(t)));
            }
            if (!data.isEmpty())
                sections.append(QJsonObject{{QStringLiteral("title"), m_cat.kindName(k)},
                                            {QStringLiteral("type"), k},
                                            {QStringLiteral("name"), m_cat.kindName(k)},
                                            {QStringLiteral("data"), data},
                                            {QStringLiteral("more_url"), QString()}});
        }
        // A studio without titles borrows title 1 for its preview, which readSeed insists on. The
        // list still includes generated titles, so a studio that has only those gets a preview of
        // one but no sections.
        const qint64 previewTitle = titles.isEmpty() ? 1 : titles.first();
        return ApiAnswer::ok(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("icon"), picture::studioLogo(id)},
            {QStringLiteral("v_pos_clear"), picture::studioLogo(id)},
            {QStringLiteral("banner_clear"), picture::studioBanner(id)},
            {QStringLiteral("icon_clear"), picture::studioLogo(id)},
            {QStringLiteral("yugaopian"), media::playlistPath(media::clipFor(previewTitle, 1), QStringLiteral("480P"))},
            {QStringLiteral("name"), s->name},
            {QStringLiteral("detail"), s->detail},
            {QStringLiteral("share_url"), QString()},
            {QStringLiteral("share_img"), picture::studioLogo(id)},
            {QStringLiteral("is_collect"), collected(request, id)},
            {QStringLiteral("is_subscribe"), subscribed(request, id)},
            {QStringLiteral("list"), sections}});
    }
};

} // namespace

// The route holds the shared pointer, so the group lives on after this function returns.
void registerStudioApi(DevService &service)
{
    const auto api = std::make_shared<const StudioApi>(service);
    route(service, api, "/api/Studios/getDetail", &StudioApi::studioDetail);
}

} // namespace tamrix::dev::catalogue
