#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

namespace tamrix {

// The collect button of a feed card: asks for sign-in when nobody is signed in, otherwise
// sends the toggle and takes the state the answer carries.
class CollectAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY contentIdChanged)
    // true, false, or undefined when the card has no collect state (no button).
    Q_PROPERTY(QVariant collected READ collected WRITE setCollected NOTIFY collectedChanged)
    Q_PROPERTY(bool hasState READ hasState NOTIFY collectedChanged)
    Q_PROPERTY(bool isCollected READ isCollected NOTIFY collectedChanged)

public:
    explicit CollectAction(QObject *parent = nullptr);

    [[nodiscard]] qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id);
    [[nodiscard]] QVariant collected() const { return m_collected; }
    void setCollected(const QVariant &collected);
    [[nodiscard]] bool hasState() const { return m_collected.isValid() && !m_collected.isNull(); }
    [[nodiscard]] bool isCollected() const { return hasState() && m_collected.toBool(); }

    // The button was clicked.
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void contentIdChanged();
    void collectedChanged();
    // The service took the toggle: the card's owner keeps `collected` for a rebuilt card.
    void answered(bool collected);
    // Nobody was signed in; the sign-in dialog was asked for and nothing was sent.
    void signInRequested();

private:
    qint64 m_contentId = 0;
    QVariant m_collected;
};

} // namespace tamrix
