#pragma once

#include <QJsonObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace tamrix {

// A scrambled payload that is not valid base64, not valid JSON, or not of the kind
// the caller expects.
class DescrambleError : public std::runtime_error
{
public:
    explicit DescrambleError(const std::string &what) : std::runtime_error(what) {}
};

namespace Utile {

// Turns a scrambled "data" text of an envelope back into its object. Either empty-result
// sentinel, or a JSON array, gives an empty object. Throws DescrambleError.
[[nodiscard]] QJsonObject jiemi(const QString &payload);

// The same for scrambled subtitle files, whose plain form is one JSON string.
// Either sentinel, or a JSON array, gives the empty text. Throws DescrambleError.
[[nodiscard]] QString str_jiemi(const QString &payload);

} // namespace Utile

} // namespace tamrix
