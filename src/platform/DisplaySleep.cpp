/*
 * Turns a page's on and off wishes into at most one DisplayHold, made by prevent() and dropped by
 * allow() or the destructor.
 */
#include "platform/DisplaySleep.h"

#include "platform/DisplayHold.h"

#include <QCoreApplication>

namespace tamrix {

DisplaySleep::DisplaySleep(QObject *parent) : QObject(parent)
{
}

DisplaySleep::~DisplaySleep() = default;

void DisplaySleep::prevent(const QString &reason)
{
    if (m_preventing)
        return;
    // Records the wish, not the outcome: if the system refuses, m_hold stays null and further
    // calls do nothing until allow().
    m_preventing = true;
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("TamrixTV");
    m_hold = holdDisplayAwake(application, reason);
}

void DisplaySleep::allow()
{
    m_preventing = false;
    m_hold.reset();
}

bool DisplaySleep::preventing() const
{
    return m_preventing;
}

} // namespace tamrix
