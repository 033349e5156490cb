#pragma once

#include "model/UserModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tamrix {

// The main tab page: which of the seven tabs is chosen, the user in the side panel,
// the categories filter handed over by the home feed and the deferred update prompt.
class IndexPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // 1-based position in `tabs`.
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY selectedTabChanged)
    // The feed id (= movie type) of a home-feed page, -1 for the other pages.
    Q_PROPERTY(int feedId READ feedId NOTIFY selectedTabChanged)
    // Bumped whenever the shown page has to be built afresh.
    Q_PROPERTY(int pageGeneration READ pageGeneration NOTIFY pageGenerationChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QVariantMap filterParams READ filterParams NOTIFY filterParamsChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userStatus READ userStatus NOTIFY userChanged)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY userChanged)

public:
    static constexpr int tabCount = 7;
    static constexpr int categoriesTab = 6;
    static constexpr int updateDelayMs = 1000;

    explicit IndexPageModel(QObject *parent = nullptr);

    [[nodiscard]] int selectedTab() const { return m_selectedTab; }
    [[nodiscard]] int pageIndex() const { return m_selectedTab - 1; }
    [[nodiscard]] int feedId() const { return pageIndex() < 5 ? pageIndex() : -1; }
    [[nodiscard]] int pageGeneration() const { return m_pageGeneration; }
    [[nodiscard]] QVariantList tabs() const;
    [[nodiscard]] QVariantMap filterParams() const { return m_filterParams; }
    [[nodiscard]] bool hasUser() const { return m_user.has_value(); }
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString userStatus() const;
    [[nodiscard]] QString userAvatar() const;

    // A click on the tab at 1-based `position`; false when nothing changed.
    Q_INVOKABLE bool selectTab(int position);
    // Sign-in when there is no user, the user centre otherwise.
    Q_INVOKABLE void openUser();
    Q_INVOKABLE void openSearch();
    // The page was built: a second later it counts as shown, and from then on the update
    // dialog opens as soon as the start-up check has said yes and this page is on top
    // (once per run).
    Q_INVOKABLE void scheduleUpdatePrompt();
    [[nodiscard]] bool promptArmed() const { return m_promptArmed; }

Q_SIGNALS:
    void selectedTabChanged();
    void pageGenerationChanged();
    void filterParamsChanged();
    void userChanged();

private:
    void setSelectedTab(int position);
    void showUpdateIfWaiting();

    int m_selectedTab = 1;
    int m_pageGeneration = 0;
    QVariantMap m_filterParams;
    std::optional<UserModel> m_user;
    bool m_promptArmed = false;
};

} // namespace tamrix
