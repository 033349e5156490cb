/*
 * Turns the server's notice map into four display texts whenever the data is set, and ends the
 * application on request.
 */
#include "BlackNoticeModel.h"

#include <QCoreApplication>

namespace tamrix {

namespace {
std::function<void(int)> &quitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

BlackNoticeModel::Texts BlackNoticeModel::read(const QVariantMap &data)
{
    Texts texts;
    QString *fields[] = {&texts.title, &texts.reason, &texts.btnText, &texts.icon};
    const char *keys[] = {"title", "reason", "btn_text", "icon"};
    // Stops at the first bad value, so a missing "reason" also leaves "btn_text" and "icon" empty
    // while "title" stays.
    for (int i = 0; i < 4; ++i) {
        const QVariant value = data.value(QLatin1String(keys[i]));
        if (value.typeId() != QMetaType::QString)
            break;
        *fields[i] = value.toString();
    }
    return texts;
}

void BlackNoticeModel::setData(const QVariantMap &data)
{
    m_data = data;
    m_texts = read(data);
    Q_EMIT dataChanged();
}

void BlackNoticeModel::quitApp()
{
    // An empty std::function tests false, so the real exit runs unless a handler is set.
    if (quitHandler()) {
        quitHandler()(0);
        return;
    }
    QCoreApplication::exit(0);
}

void BlackNoticeModel::setQuitHandlerForTests(std::function<void(int)> handler)
{
    quitHandler() = std::move(handler);
}

} // namespace tamrix
