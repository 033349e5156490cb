/*
 * Keeps one ordered list of paths that the service fuzzer and the seed recorder share. The fuzzer
 * turns a seed's first byte into an index, modulo the list's size, and the recorder goes the other
 * way with indexOf to write that byte. The order is therefore part of the seed format, and both
 * programs have to be built from the same list.
 */
#pragma once

#include <QStringList>

// The API paths the reference service answers; a seed's first byte picks one.
inline const QStringList &fuzzApiPaths()
{
    // With 33 entries, byte 40 gives 40 % 33 = 7, getCollectionV4. A path put in the middle
    // changes what recorded seeds ask for. The recorder's lookup is case-sensitive, so loginV2 and
    // LoginV2 are different spellings here.
    static const QStringList paths = {
        QStringLiteral("/api/Index/homeV4"),
        QStringLiteral("/api/index/filterMovieV3"),
        QStringLiteral("/api/Index/searchV2"),
        QStringLiteral("/api/Index/searchInfoV2"),
        QStringLiteral("/api/version/checkUpdateApp"),
        QStringLiteral("/api/version/updateTamrixHD"),
        QStringLiteral("/api/movieController/getDetailV5"),
        QStringLiteral("/api/movieController/getCollectionV4"),
        QStringLiteral("/api/MovieController/getSubTitleList"),
        QStringLiteral("/tvapi/movieController/getUrlInfoV2"),
        QStringLiteral("/api/movieController/getUrlV4"),
        QStringLiteral("/api/actor/lists"),
        QStringLiteral("/api/actor/getDetailV2"),
        QStringLiteral("/api/actor/getMoviesByMovieType"),
        QStringLiteral("/api/actor/getGalleryV2"),
        QStringLiteral("/api/UserMovieControl/subscribe"),
        QStringLiteral("/api/UserMovieControl/addFavoriteList"),
        QStringLiteral("/api/Studios/getDetail"),
        QStringLiteral("/tvapi/LoginController/get_qrcode"),
        QStringLiteral("/tvapi/loginController/checkQrLogin"),
        QStringLiteral("/api/LoginV2/getCaptchaV2"),
        QStringLiteral("/api/LoginV2/checkCaptchaV2"),
        QStringLiteral("/api/LoginV2/sendSmsV2"),
        QStringLiteral("/api/LoginV2/smsLogin"),
        QStringLiteral("/api/loginV2/loginByPhone"),
        QStringLiteral("/api/UserCenter/refreshInfo"),
        QStringLiteral("/api/UserCenter/deleteAccount"),
        QStringLiteral("/tvapi/UserMovieControl/addFavoriteList"),
        QStringLiteral("/api/UserMovieControl/savePlayData"),
        QStringLiteral("/api/UserMovieControl/getRecentListV2"),
        QStringLiteral("/api/UserMovieControl/getFavoriteListV2"),
        QStringLiteral("/api/UserMovieControl/getSubscribeHomeV2"),
        QStringLiteral("/tvapi/Index/getAppConfig"),
    };
    return paths;
}
