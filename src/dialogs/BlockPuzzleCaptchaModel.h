#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QVariantMap>

namespace tamrix {

// The slider puzzle in front of the SMS code: loads a puzzle, follows the knob, sends the
// piece's offset enciphered with the puzzle's key, and plays the result banner before it
// either hands the accepted answer to the sign-in dialog or brings a new puzzle.
// The key and token live only here: they go when the dialog closes.
class BlockPuzzleCaptchaModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The pictures as data URLs, "" until a puzzle arrives.
    Q_PROPERTY(QString originalImage READ originalImage NOTIFY puzzleChanged)
    Q_PROPERTY(QString jigsawImage READ jigsawImage NOTIFY puzzleChanged)
    // The background's decoded pixel size, 0 × 0 until measured.
    Q_PROPERTY(int imageWidth READ imageWidth NOTIFY imageSizeChanged)
    Q_PROPERTY(int imageHeight READ imageHeight NOTIFY imageSizeChanged)
    Q_PROPERTY(bool sizeKnown READ sizeKnown NOTIFY imageSizeChanged)
    // What the view draws the two pictures at; the knob's range comes from them.
    Q_PROPERTY(qreal shownImageWidth READ shownImageWidth WRITE setShownImageWidth NOTIFY shownWidthsChanged)
    Q_PROPERTY(qreal shownPieceWidth READ shownPieceWidth WRITE setShownPieceWidth NOTIFY shownWidthsChanged)
    // The piece's shift in shown pixels; the knob sits there (at 2 while it is 0).
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(qreal knobX READ knobX NOTIFY offsetChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    Q_PROPERTY(bool resultShown READ resultShown NOTIFY stateChanged)
    Q_PROPERTY(bool resultSuccess READ resultSuccess NOTIFY stateChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY stateChanged)
    Q_PROPERTY(QColor resultColor READ resultColor NOTIFY stateChanged)
    // The banner's drop below its place, in banner heights: 0.5 hidden, 0 in place.
    Q_PROPERTY(qreal bannerShift READ bannerShift NOTIFY bannerShiftChanged)

public:
    static constexpr int defaultHoldMs = 1000;
    static constexpr int defaultSlideMs = 500;
    static constexpr int pointY = 5; // the server wants 5 whatever the pointer did
    static inline const QColor successColor = QColor::fromRgba(0x7E158C1B);
    static inline const QColor failureColor = QColor::fromRgba(0x66C86464);

    // Asks for the first puzzle at once.
    explicit BlockPuzzleCaptchaModel(QObject *parent = nullptr);
    ~BlockPuzzleCaptchaModel() override;

    [[nodiscard]] QString originalImage() const { return m_originalUrl; }
    [[nodiscard]] QString jigsawImage() const { return m_jigsawUrl; }
    [[nodiscard]] int imageWidth() const { return m_imageWidth; }
    [[nodiscard]] int imageHeight() const { return m_imageHeight; }
    [[nodiscard]] bool sizeKnown() const { return m_imageWidth > 0 && m_imageHeight > 0; }
    [[nodiscard]] qreal shownImageWidth() const { return m_shownImageWidth; }
    void setShownImageWidth(qreal width);
    [[nodiscard]] qreal shownPieceWidth() const { return m_shownPieceWidth; }
    void setShownPieceWidth(qreal width);
    [[nodiscard]] qreal offset() const { return m_offset; }
    [[nodiscard]] qreal knobX() const { return m_offset == 0 ? 2 : m_offset; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool checking() const { return m_checking; }
    [[nodiscard]] bool resultShown() const { return m_resultShown; }
    [[nodiscard]] bool resultSuccess() const { return m_resultSuccess; }
    [[nodiscard]] QString resultText() const { return m_resultText; }
    [[nodiscard]] QColor resultColor() const { return m_resultSuccess ? successColor : failureColor; }
    [[nodiscard]] qreal bannerShift() const { return m_bannerShift; }

    // The puzzle's identity and key (tests; nothing else reads them).
    [[nodiscard]] QString token() const { return m_token; }
    [[nodiscard]] QString secretKey() const { return m_secretKey; }
    [[nodiscard]] qint64 dragDurationMs() const { return m_durationMs; }

    // Asks for a new puzzle; the pictures shown so far stay until it arrives.
    Q_INVOKABLE void loadPuzzle();
    // The refresh button: a new puzzle, unless a check or its result is under way.
    Q_INVOKABLE void refresh();
    // The knob is grabbed at x inside it.
    Q_INVOKABLE void dragStart(qreal xInKnob);
    // The pointer is at x on the track.
    Q_INVOKABLE void dragUpdate(qreal xOnTrack);
    // The knob is let go: the offset goes to the server.
    Q_INVOKABLE void dragEnd();

    // The panel's width for the room there is: 0.9 of it from 330 up, else all of it.
    Q_INVOKABLE static qreal panelWidth(qreal available);
    // The offset kept inside [0, shown picture width − shown piece width].
    static qreal clampOffset(qreal offset, qreal shownImageWidth, qreal shownPieceWidth);
    // {"x":<offset>,"y":5}, compact.
    static QString pointText(double x);
    // The text enciphered with the key, or as it is when there is no key. Throws EncryptError.
    static QString encipher(const QString &text, const QString &key);
    // token + "---" + point text, enciphered like the answer.
    static QString verificationText(const QString &token, double x, const QString &key);
    // "1.44s مۇۋەپىقىيەتلىك بولدى ": seconds with two decimals.
    static QString durationText(qint64 ms);
    static QString failureText();

    // A puzzle answer as the slider reads it; not usable unless "code" is 1.
    struct Puzzle
    {
        bool usable = false;
        QString originalBase64, jigsawBase64, secretKey, token;
    };
    static Puzzle readPuzzle(const QJsonObject &envelope);
    // Whether a check's answer accepts the piece where it was put.
    static bool checkAccepted(const QJsonObject &envelope);
    // A picture for the view: a data URL, "" for none.
    static QString dataUrl(const QString &base64);

    // Shorter steps for tests: the banner's hold and its slide.
    void setDurationsForTests(int holdMs, int slideMs);
    [[nodiscard]] int holdDuration() const { return m_hold.interval(); }
    [[nodiscard]] int slideDuration() const { return m_banner.duration(); }
    // The result banner is held or sliding: its end is still to come.
    [[nodiscard]] bool bannerBusy() const
    {
        return m_hold.isActive() || m_banner.state() == QAbstractAnimation::Running;
    }

Q_SIGNALS:
    void puzzleChanged();
    void imageSizeChanged();
    void shownWidthsChanged();
    void offsetChanged();
    void stateChanged();
    void bannerShiftChanged();
    // The server accepted the answer and the banner is gone; `answer` is the check's body.
    // The SMS captcha event has been posted by then.
    void succeeded(const QString &verification, const QVariantMap &answer);
    // A wrong answer's banner is gone and a new puzzle is on its way.
    void failed();
    // The dialog hosting the puzzle should close (after a success).
    void closeRequested();

private:
    void puzzleAnswered(quint64 generation, const QJsonObject &envelope);
    void check();
    void checkAnswered(const QJsonObject &envelope, double x, const QString &pointJson);
    void showResult(bool success, const QString &text);
    void resultHidden();
    void stopResult();
    void setOffset(qreal offset);
    void setFlags(bool loading, bool checking, bool resultShown);

    QString m_originalBase64;
    QString m_jigsawBase64;
    QString m_originalUrl;
    QString m_jigsawUrl;
    QString m_token;
    QString m_secretKey;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    qreal m_shownImageWidth = 0;
    qreal m_shownPieceWidth = 0;

    qreal m_offset = 0;
    qreal m_dragStartX = 0;
    bool m_dragging = false;
    QElapsedTimer m_dragClock;
    qint64 m_durationMs = 0;

    bool m_loading = false;
    bool m_checking = false;
    bool m_resultShown = false;
    bool m_resultSuccess = false;
    QString m_resultText;
    QString m_verification;
    QVariantMap m_answer;

    // Only the newest puzzle request and size measurement count.
    quint64 m_generation = 0;

    QTimer m_hold;
    QVariantAnimation m_banner;
    qreal m_bannerShift = 0.5;
};

} // namespace tamrix
