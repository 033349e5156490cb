#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tamrix::test {

// Collects the console lines of the logging categories that start with a prefix
// ("tamrix.http"); other lines go to the handler that was installed before.
// One at a time, on the test's thread.
class LogCapture
{
public:
    explicit LogCapture(const QByteArray &categoryPrefix = QByteArrayLiteral("tamrix.")) : m_prefix(categoryPrefix)
    {
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    // The category of each line.
    [[nodiscard]] const QByteArrayList &categories() const { return m_categories; }
    void clear()
    {
        m_lines.clear();
        m_categories.clear();
    }

private:
    static LogCapture *&active()
    {
        static LogCapture *current = nullptr;
        return current;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *self = active();
        if (self && context.category && QByteArray(context.category).startsWith(self->m_prefix)) {
            self->m_lines << message;
            self->m_categories << QByteArray(context.category);
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    QByteArray m_prefix;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QByteArrayList m_categories;
};

} // namespace tamrix::test
