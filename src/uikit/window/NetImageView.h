#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>

#include <atomic>
#include <memory>

class QNetworkReply;

namespace tamrix {

// A picture from an address, decoded at the size it is shown, with rounded corners. The
// corners are cut once, off the user-interface thread, into the picture that becomes the
// texture, so they hold under every scene-graph backend (the software one included) and a
// frame only places a texture. Loading counts in ImageActivity until the picture is ready.
class NetImageView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // Image.Stretch, Image.PreserveAspectFit or Image.PreserveAspectCrop.
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool mirror READ mirror WRITE setMirror NOTIFY mirrorChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QSize decodedSize READ decodedSize NOTIFY statusChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit NetImageView(QQuickItem *parent = nullptr);
    ~NetImageView() override;

    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString &source);
    [[nodiscard]] int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] bool mirror() const { return m_mirror; }
    void setMirror(bool mirror);
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QSize decodedSize() const { return m_decodedSize; }

    // The size to decode a picture of `natural` size shown in `box` with `fillMode`:
    // never larger than the picture itself.
    static QSize decodeSize(QSize natural, QSizeF box, int fillMode);

    // Drops the pictures kept for views showing them again.
    static void clearCache();

Q_SIGNALS:
    void sourceChanged();
    void fillModeChanged();
    void radiusChanged();
    void mirrorChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void load();
    void cancel();
    void onReply();
    void decode();
    void reshape();
    bool showCached();
    [[nodiscard]] QString cacheKey() const;
    void setStatus(Status status);
    void setCounting(bool counting);
    [[nodiscard]] QSizeF pixelBox() const;

    QString m_source;
    int m_fillMode = 2;
    qreal m_radius = 0;
    bool m_mirror = false;
    Status m_status = Null;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_data;
    QImage m_image;
    QSize m_decodedSize;
    // What is drawn: the shown part of the picture, corners cut, at device pixels.
    QImage m_shaped;
    QRectF m_shown;
    bool m_textureDirty = false;
    // The newest job's number, read by the jobs to skip work already replaced.
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    quint64 m_generation = 0;
    bool m_counting = false;
    bool m_decoding = false;
    bool m_waitedForSize = false;
};

} // namespace tamrix
