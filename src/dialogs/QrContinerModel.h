#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tamrix {

// The customer-service dialog: which picture it shows, following the configuration
// (the dialog may open before the configuration has arrived).
class QrContinerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)

public:
    explicit QrContinerModel(QObject *parent = nullptr);

    [[nodiscard]] QString url() const { return m_url; }

    // The "url" of the last CUSTOMER_INFO entry that has one; "" when none or no configuration.
    [[nodiscard]] static QString customerServiceUrl();

Q_SIGNALS:
    void urlChanged();

private:
    void update();

    QString m_url;
};

} // namespace tamrix
