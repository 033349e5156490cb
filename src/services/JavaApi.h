#pragma once

#include "model/JsonMap.h"

#include <QFuture>
#include <QJsonObject>

#include <stdexcept>

namespace tamrix {

// No "user_id" in the local store (nobody signed in) or one that is not an integer:
// the report is not sent.
class ReportNotSentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The playback-report server. Its own plain request: no token, no envelope, no scrambling.
class JavaApi
{
public:
    // Adds "userId" (from the local store) and "terminal" 4, signs the report and POSTs it
    // form-encoded, fields in map order. Yields the answer body, which must be a JSON object.
    // Fails with ReportNotSentError, without any request, when no user id is stored;
    // with HttpError on transport failures; with HttpTypeError when the body is not an object.
    static QFuture<QJsonObject> playing(JsonMap report);
};

} // namespace tamrix
