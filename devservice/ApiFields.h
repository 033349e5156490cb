#pragma once

#include "DevHttp.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix::dev {

// Reads the fields of one request as strictly as a production server: every field the
// client must send is there and has its type, nothing is guessed. The first problem
// found is kept in error() and later reads return empty values.
class ApiFields
{
public:
    enum class Source { Body, Query, None };

    ApiFields(const DevRequest &request, Source source);

    // An int field: a JSON number without fraction (body) or a decimal text (query).
    qint64 integer(const QString &name);
    // A text field: a JSON string (body) or the query value.
    QString text(const QString &name);
    // Like the above, but a missing field is not an error.
    std::optional<qint64> optionalInteger(const QString &name);
    std::optional<QString> optionalText(const QString &name);

    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QJsonObject &body() const { return m_body; }

private:
    void fail(const QString &why);

    Source m_source;
    QJsonObject m_body;
    QUrlQuery m_query;
    QString m_error;
};

} // namespace tamrix::dev
