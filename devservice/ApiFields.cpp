/*
 * Checks one request and hands out its fields, from the JSON body or the query as the source
 * demands. The constructor tests method and body first; after that each read returns a value or
 * records a problem, and the first problem turns later reads into empty values. Callers can
 * therefore read all fields in a row and test ok() once, before they use any of them.
 */
#include "ApiFields.h"

#include <cmath>

namespace tamrix::dev {

ApiFields::ApiFields(const DevRequest &request, Source source) : m_source(source), m_query(request.query)
{
    if (request.method != "POST") {
        fail(QStringLiteral("POST expected, got ") + QString::fromLatin1(request.method));
        return;
    }
    switch (source) {
    case Source::Body:
        if (const auto body = request.jsonBody())
            m_body = *body;
        else
            fail(QStringLiteral("the body must be a JSON object"));
        break;
    case Source::Query:
        if (!request.body.isEmpty())
            fail(QStringLiteral("this request takes its fields in the query, not in a body"));
        break;
    case Source::None:
        if (!request.body.isEmpty())
            fail(QStringLiteral("this request takes no body"));
        break;
    }
}

void ApiFields::fail(const QString &why)
{
    // Keeps the first message, as later problems may just follow from it.
    if (m_error.isEmpty())
        m_error = why;
}

std::optional<qint64> ApiFields::optionalInteger(const QString &name)
{
    if (!ok())
        return std::nullopt;
    if (m_source == Source::Query) {
        if (!m_query.hasQueryItem(name))
            return std::nullopt;
        bool isNumber = false;
        const qint64 n = m_query.queryItemValue(name).toLongLong(&isNumber);
        if (!isNumber) {
            fail(QStringLiteral("query field \"%1\" must be an integer").arg(name));
            return std::nullopt;
        }
        return n;
    }
    if (!m_body.contains(name))
        return std::nullopt;
    const QJsonValue v = m_body.value(name);
    const double d = v.toDouble();
    if (!v.isDouble() || std::floor(d) != d) {
        fail(QStringLiteral("field \"%1\" must be an integer").arg(name));
        return std::nullopt;
    }
    return v.toInteger();
}

std::optional<QString> ApiFields::optionalText(const QString &name)
{
    if (!ok())
        return std::nullopt;
    if (m_source == Source::Query) {
        if (!m_query.hasQueryItem(name))
            return std::nullopt;
        return m_query.queryItemValue(name, QUrl::FullyDecoded);
    }
    if (!m_body.contains(name))
        return std::nullopt;
    const QJsonValue v = m_body.value(name);
    if (!v.isString()) {
        fail(QStringLiteral("field \"%1\" must be a text").arg(name));
        return std::nullopt;
    }
    return v.toString();
}

qint64 ApiFields::integer(const QString &name)
{
    // An empty result has three causes: an earlier error, a wrong type or a missing field. Just
    // the last leaves ok() true both before and after the read, and needs its own message.
    const bool wasOk = ok();
    const auto v = optionalInteger(name);
    if (!v && wasOk && ok())
        fail(QStringLiteral("field \"%1\" is missing").arg(name));
    return v.value_or(0);
}

QString ApiFields::text(const QString &name)
{
    const bool wasOk = ok();
    const auto v = optionalText(name);
    if (!v && wasOk && ok())
        fail(QStringLiteral("field \"%1\" is missing").arg(name));
    return v.value_or(QString());
}

} // namespace tamrix::dev
