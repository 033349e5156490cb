#include "IndexPageModel.h"

#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/HomeTabChangeEvent.h"
#include "core/LocalStore.h"
#include "core/UpdateAvailableEvent.h"
#include "core/UserModelChangeEvent.h"
#include "router/AppRoter.h"

#include <QTimer>

namespace tamrix {

namespace {

struct Tab
{
    const char16_t *title;
    const char *icon;
};

// Fixed: nothing in the remote configuration adds, drops or reorders tabs.
constexpr Tab tabList[IndexPageModel::tabCount] = {
    {u"تەۋسىيە", "home"},    {u"كىنو", "filmstrip"},   {u"تىياتىر", "television"}, {u"سەنئەت", "microphone"},
    {u"دوڭمەن", "emoticon"}, {u"تۈرلەر", "view-grid"}, {u"كۆرگەنلىرىم", "inbox"},
};

} // namespace

IndexPageModel::IndexPageModel(QObject *parent) : QObject(parent)
{
    // The subscriptions end with the page.
    EventBus::instance().on<UserModelChangeEvent>(this, [this](const UserModelChangeEvent &event) {
        if (event.user)
            LocalStore::setUserId(event.user->id.value_or(0));
        m_user = event.user;
        Q_EMIT userChanged();
    });
    EventBus::instance().on<HomeTabChangeEvent>(this, [this](const HomeTabChangeEvent &event) {
        QVariantMap params;
        for (const auto &[key, value] : event.params)
            params.insert(key, value);
        m_filterParams = params;
        Q_EMIT filterParamsChanged();
        setSelectedTab(categoriesTab);
        // The categories page is built again with the new parameters, also when it is shown.
        ++m_pageGeneration;
        Q_EMIT pageGenerationChanged();
    });
    // The check may answer long after the page is on screen.
    EventBus::instance().on<UpdateAvailableEvent>(this, [this](const UpdateAvailableEvent &) {
        if (m_promptArmed)
            showUpdateIfWaiting();
    });
    // A page opened over this one (a player started from the command line) holds the prompt
    // back until the user is here again (queued: not from inside the router's own change).
    connect(
        AppRoter::router(), &AppRoter::stackChanged, this,
        [this] {
            if (m_promptArmed)
                showUpdateIfWaiting();
        },
        Qt::QueuedConnection);
}

QVariantList IndexPageModel::tabs() const
{
    QVariantList out;
    for (const Tab &tab : tabList)
        out << QVariantMap{{QStringLiteral("title"), QString::fromUtf16(tab.title)},
                           {QStringLiteral("icon"), QString::fromLatin1(tab.icon)}};
    return out;
}

QString IndexPageModel::userName() const
{
    if (m_user && m_user->name && !m_user->name->isEmpty())
        return *m_user->name;
    return QStringLiteral("چىكىپ كىرىڭ");
}

QString IndexPageModel::userStatus() const
{
    if (m_user && m_user->name && !m_user->name->isEmpty())
        return QStringLiteral("مىھمان");
    return {};
}

QString IndexPageModel::userAvatar() const
{
    return m_user ? m_user->avatar.value_or(QString()) : QString();
}

bool IndexPageModel::selectTab(int position)
{
    if (position < 1 || position > tabCount || position == m_selectedTab)
        return false;
    setSelectedTab(position);
    ++m_pageGeneration;
    Q_EMIT pageGenerationChanged();
    return true;
}

void IndexPageModel::setSelectedTab(int position)
{
    if (position == m_selectedTab)
        return;
    m_selectedTab = position;
    Q_EMIT selectedTabChanged();
}

void IndexPageModel::openUser()
{
    if (m_user)
        AppRoter::router()->openUserCenter();
    else
        AppRoter::router()->openLogin();
}

void IndexPageModel::openSearch()
{
    AppRoter::router()->showSearch();
}

void IndexPageModel::scheduleUpdatePrompt()
{
    QTimer::singleShot(updateDelayMs, this, [this] {
        m_promptArmed = true;
        showUpdateIfWaiting();
    });
}

void IndexPageModel::showUpdateIfWaiting()
{
    // Cleared first, so the dialog opens once however often the page is built or told.
    if (!AppState::updateAvailable() || AppRoter::router()->depth() > 1)
        return;
    AppState::setUpdateAvailable(false);
    AppRoter::router()->openUpdate();
}

} // namespace tamrix
