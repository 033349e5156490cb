#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtTest/QTest>

namespace tamrix::test {

// Reads tests/data/model/<name> as a JSON object; fails the running test when it cannot.
inline QJsonObject fixtureObject(const QString &name)
{
    const QString path = qEnvironmentVariable("TAMRIX_TEST_DATA") + QStringLiteral("/model/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot open ") + path), __FILE__, __LINE__);
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        QTest::qFail(qPrintable(path + QStringLiteral(": ") + error.errorString()), __FILE__, __LINE__);
    return doc.object();
}

// An inline JSON object text, for table rows.
inline QJsonObject parseObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace tamrix::test
