#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

namespace tamrix {

// The favourite and subscription buttons of an actor or a studio: one busy flag for both,
// "remove" exactly when subscribed, and the state changes only when the answer's "code" is 1.
class FollowToggles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the actor and studio pages")
    // Also while the record is read again after a sign-in.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool isCollect READ isCollect NOTIFY stateChanged)
    Q_PROPERTY(bool isSubscribe READ isSubscribe NOTIFY stateChanged)
    // The page has its record: until then the buttons are disabled and send nothing.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    using Favourite = std::function<QFuture<QJsonObject>(qint64 id)>;
    using Subscribe = std::function<QFuture<QJsonObject>(const QString &type, qint64 id)>;
    // The page's detail request: its data carries "is_collect" and "is_subscribe".
    using Detail = std::function<QFuture<QJsonObject>(qint64 id)>;

    // `needsSignIn`: ask for sign-in and send nothing while nobody is signed in. The
    // service's 401 asks for sign-in too; after it, the states are read again by `detail`.
    FollowToggles(bool needsSignIn, Favourite favourite, Subscribe subscribe, Detail detail, QObject *parent = nullptr);

    [[nodiscard]] bool busy() const { return m_busy || m_rereading; }
    [[nodiscard]] bool isCollect() const { return m_isCollect; }
    [[nodiscard]] bool isSubscribe() const { return m_isSubscribe; }
    [[nodiscard]] bool ready() const { return m_ready; }

    // The record's id and states, as the detail answer gives them.
    void setRecord(qint64 id, bool isCollect, bool isSubscribe);

    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void toggleSubscribe();

Q_SIGNALS:
    void busyChanged();
    void stateChanged();
    void readyChanged();
    // Nobody was signed in: the sign-in dialog was asked for and nothing was sent.
    void signInRequested();
    // After a sign-in the states were read again (ok) or could not be.
    void recordReread(bool ok);
    // The server answered with a "code" other than 1; its "msg" is for the user.
    void refused(const QString &msg);
    // A toggle request ended, answered or failed.
    void toggleFinished();

private:
    bool start();
    void askSignIn();
    void reread();
    void finish(const QFuture<QJsonObject> &future, std::function<void(const QJsonObject &)> onCodeOne);
    void setBusy(bool busy);
    void setRereading(bool rereading);

    bool m_needsSignIn;
    Favourite m_favourite;
    Subscribe m_subscribe;
    Detail m_detail;
    qint64 m_id = 0;
    bool m_busy = false;
    bool m_rereading = false;
    bool m_isCollect = false;
    bool m_isSubscribe = false;
    bool m_ready = false;
};

} // namespace tamrix
