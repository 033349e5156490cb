#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickPaintedItem>

class QNetworkReply;

namespace tamrix {

// A picture from an address, decoded at the size it is shown and painted with rounded
// corners. Painting through QPainter keeps the corners under every scene-graph backend,
// the software one included. Loading counts in ImageActivity until the picture is decoded.
class NetImageView : public QQuickPaintedItem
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
    [[nodiscard]] QSize decodedSize() const { return m_image.size(); }

    void paint(QPainter *painter) override;

    // The size to decode a picture of `natural` size shown in `box` with `fillMode`:
    // never larger than the picture itself.
    static QSize decodeSize(QSize natural, QSizeF box, int fillMode);

Q_SIGNALS:
    void sourceChanged();
    void fillModeChanged();
    void radiusChanged();
    void mirrorChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    void cancel();
    void onReply();
    void decode();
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
    quint64 m_generation = 0;
    bool m_counting = false;
    bool m_decoding = false;
    bool m_waitedForSize = false;
};

} // namespace tamrix
