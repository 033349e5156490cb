#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tamrix {

// What the blocked-account notice shows, read from the server's notice data, and its
// one way out: quitting the application.
class BlackNoticeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap data READ data WRITE setData NOTIFY dataChanged)
    Q_PROPERTY(QString title READ title NOTIFY dataChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY dataChanged)
    Q_PROPERTY(QString btnText READ btnText NOTIFY dataChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY dataChanged)

public:
    struct Texts
    {
        QString title, reason, btnText, icon;
    };
    // "title", "reason", "btn_text", "icon" in that order; from the first value that is
    // missing or not a text on, every value is "".
    [[nodiscard]] static Texts read(const QVariantMap &data);

    explicit BlackNoticeModel(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QVariantMap data() const { return m_data; }
    void setData(const QVariantMap &data);
    [[nodiscard]] QString title() const { return m_texts.title; }
    [[nodiscard]] QString reason() const { return m_texts.reason; }
    [[nodiscard]] QString btnText() const { return m_texts.btnText; }
    [[nodiscard]] QString icon() const { return m_texts.icon; }

    // Ends the application with status 0, whatever else is open.
    Q_INVOKABLE void quitApp();
    // Tests take the exit instead of the process ending; an empty handler restores it.
    static void setQuitHandlerForTests(std::function<void(int)> handler);

Q_SIGNALS:
    void dataChanged();

private:
    QVariantMap m_data;
    Texts m_texts;
};

} // namespace tamrix
