#pragma once

#include <QString>

namespace tamrix::Utile {

// Turns any picture or media address the server hands out into a full https address:
// picks the server, joins the query pieces and collapses doubled slashes.
[[nodiscard]] QString getHandleSrc(const QString &src);

// The picture of a rating / label key, through the remote configuration.
// A missing configuration or entry gives getHandleSrc("").
[[nodiscard]] QString getMovieRatingUrl(const QString &key);
[[nodiscard]] QString getMovieLableUrl(const QString &key);

} // namespace tamrix::Utile
