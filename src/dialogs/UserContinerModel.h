#pragma once

#include "core/EventBus.h"
#include "model/UserModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

namespace tamrix {

// The user centre: who is signed in (refreshed when it opens, then followed through the
// user events), the update check with its busy guard, sign-out and account deletion.
class UserContinerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool checkingUpdate READ checkingUpdate NOTIFY checkingUpdateChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(bool hasId READ hasId NOTIFY userChanged)
    Q_PROPERTY(QString avatar READ avatar NOTIFY userChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY userChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY userChanged)
    Q_PROPERTY(QString uidText READ uidText NOTIFY userChanged)
    // Only with the configuration loaded, its "V" true and a user with an id.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY userChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // A delete request is on its way: its confirming button is off until the answer.
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)

public:
    explicit UserContinerModel(QObject *parent = nullptr);
    ~UserContinerModel() override;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool checkingUpdate() const { return m_checkingUpdate; }
    [[nodiscard]] bool deleting() const { return m_deleting; }
    [[nodiscard]] bool hasUser() const { return m_user.has_value(); }
    [[nodiscard]] bool hasId() const { return m_user && m_user->hasId(); }
    [[nodiscard]] QString avatar() const;
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString uidText() const;
    [[nodiscard]] bool canDelete() const;
    [[nodiscard]] QString versionText() const;

    // 1119 -> "1.1.19", 2305 -> "2.3.05": the first three digits apart, then the last.
    [[nodiscard]] static QString appViewVersion(int versionCode);

    // The "نەشىر يېڭىلاش" row; nothing while a check is on its way.
    Q_INVOKABLE void checkUpdate();
    // Forgets the token and tells every screen that nobody is signed in.
    Q_INVOKABLE void signOut();
    // "قوشۇلىمەن": the answer's "msg" as a toast; with "code" 1 the account is gone, so
    // this client signs out as the sign-out button does. Nothing while one is on its way.
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void showLoginDialog();
    Q_INVOKABLE void showContentDialog();

Q_SIGNALS:
    void loadingChanged();
    void checkingUpdateChanged();
    void userChanged();
    void deletingChanged();
    // The account was deleted and the client signed out.
    void accountDeleted();

private:
    void getUserData();
    void setUser(std::optional<UserModel> user);
    void setLoading(bool loading);
    void setCheckingUpdate(bool checking);

    bool m_loading = true;
    bool m_checkingUpdate = false;
    bool m_deleting = false;
    std::optional<UserModel> m_user;
    EventBus::Subscription m_userSubscription;
};

} // namespace tamrix
