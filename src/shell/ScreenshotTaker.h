#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickWindow;

namespace tamrix {

// For --screenshot: once the page on top has its data and no picture is loading, and that
// has held for a moment (animations settle), grabs the window to a PNG and quits.
class ScreenshotTaker : public QObject
{
    Q_OBJECT
public:
    ScreenshotTaker(QQuickWindow *window, QString path, QObject *parent = nullptr);

private Q_SLOTS:
    void check();

private:
    void take();

    QPointer<QQuickWindow> m_window;
    QString m_path;
    QTimer m_settle;
    QTimer m_giveUp;
};

} // namespace tamrix
