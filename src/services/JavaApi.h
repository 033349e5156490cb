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
    // The answer as playing() reads it: an HTTP status of 2xx and a JSON object body gives the
    // object; anything else throws HttpError or HttpTypeError.
    static QJsonObject readPlayingAnswer(int status, const QByteArray &body);
    // Seconds until the next report the answer asks for ("code" 200, "interval" > 0); 0 for none.
    static int nextReportSeconds(const QJsonObject &answer);
};

} // namespace tamrix
