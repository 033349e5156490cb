/*
 * Runs a slide-the-piece captcha from fetching the puzzle to handing over the accepted answer. A
 * drag sets the offset, its release sends the enciphered point for checking, and the verdict is
 * shown on a banner that slides in, holds and slides out. Only when the banner is gone does the
 * flow go on: a failure loads the next puzzle, a success publishes the answer and asks to close.
 * Each load raises a generation number, and asynchronous answers carrying an older one are
 * dropped.
 */
#include "BlockPuzzleCaptchaModel.h"

#include "config/UiLog.h"
#include "core/Async.h"
#include "core/Describe.h"
#include "core/EventBus.h"
#include "core/SmsCaptchaEvent.h"
#include "model/JsonMap.h"
#include "net/EncryptUtil.h"
#include "services/UserServer.h"
#include "widgets/WidgetUtil.h"

#include <QEasingCurve>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>

namespace tamrix {

namespace {

// The text is placed in a data URL as it stands, so wrapped base64 has to become one line first.
QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

// CSS's "ease": a gentle start, a long soft landing.
QEasingCurve easeCurve()
{
    // The spline starts at (0,0) by itself; its last segment has to end at (1,1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Follows the number directly, so the leading "s" reads as the unit, as in "1.23s".
const QString successSuffix = QStringLiteral("s مۇۋەپىقىيەتلىك بولدى ");

} // namespace

BlockPuzzleCaptchaModel::BlockPuzzleCaptchaModel(QObject *parent) : QObject(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(defaultHoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Back out from wherever the slide in has got to.
        m_banner.setDirection(QAbstractAnimation::Backward);
        // A slide still running turns round where it is; a finished one has to be started again to
        // run backward.
        if (m_banner.state() != QAbstractAnimation::Running)
            m_banner.start();
    });

    // The shift is 0.5 when the banner is hidden and 0 when it is fully in.
    m_banner.setStartValue(0.5);
    m_banner.setEndValue(0.0);
    m_banner.setDuration(defaultSlideMs);
    m_banner.setEasingCurve(easeCurve());
    connect(&m_banner, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal shift = value.toReal();
        if (shift != m_bannerShift) {
            m_bannerShift = shift;
            Q_EMIT bannerShiftChanged();
        }
    });
    // Also emitted at the end of the slide in, hence the direction test: only the slide out ends
    // the result.
    connect(&m_banner, &QAbstractAnimation::finished, this, [this] {
        if (m_banner.direction() == QAbstractAnimation::Backward && m_resultShown)
            resultHidden();
    });

    loadPuzzle();
}

BlockPuzzleCaptchaModel::~BlockPuzzleCaptchaModel()
{
    // Nothing of the result may run while the members go.
    disconnect(&m_banner, nullptr, this, nullptr);
    disconnect(&m_hold, nullptr, this, nullptr);
    m_banner.stop();
    m_hold.stop();
}

void BlockPuzzleCaptchaModel::setShownImageWidth(qreal width)
{
    // qFuzzyCompare does not work against 0, which a width may be, so both sides are raised by 1.
    if (qFuzzyCompare(width + 1, m_shownImageWidth + 1))
        return;
    m_shownImageWidth = width;
    Q_EMIT shownWidthsChanged();
}

void BlockPuzzleCaptchaModel::setShownPieceWidth(qreal width)
{
    if (qFuzzyCompare(width + 1, m_shownPieceWidth + 1))
        return;
    m_shownPieceWidth = width;
    Q_EMIT shownWidthsChanged();
}

void BlockPuzzleCaptchaModel::setDurationsForTests(int holdMs, int slideMs)
{
    m_hold.setInterval(holdMs);
    m_banner.setDuration(slideMs);
}

void BlockPuzzleCaptchaModel::setOffset(qreal offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    Q_EMIT offsetChanged();
}

void BlockPuzzleCaptchaModel::setFlags(bool loading, bool checking, bool resultShown)
{
    // The three flags share one signal, sent only when at least one of them differs.
    if (loading == m_loading && checking == m_checking && resultShown == m_resultShown)
        return;
    m_loading = loading;
    m_checking = checking;
    m_resultShown = resultShown;
    Q_EMIT stateChanged();
}

void BlockPuzzleCaptchaModel::loadPuzzle()
{
    // From here on, answers to earlier puzzle requests, checks and picture measurements no longer
    // match and are ignored.
    const quint64 generation = ++m_generation;
    stopResult();
    // Drops a drag in progress: its later updates and its release then do nothing.
    m_dragging = false;
    m_resultSuccess = false;
    m_resultText.clear();
    m_verification.clear();
    m_answer.clear();
    // Set directly instead of through setFlags, which would send no signal if only the result text
    // had changed.
    m_loading = true;
    m_checking = false;
    m_resultShown = false;
    Q_EMIT stateChanged();

    async::then(
        UserServer::getCaptchaV2(), this,
        [this, generation](const QJsonObject &envelope) { puzzleAnswered(generation, envelope); },
        [this, generation](std::exception_ptr) {
            // The HTTP client has reported it; what is shown stays.
            if (generation == m_generation)
                setFlags(false, m_checking, m_resultShown);
        });
}

void BlockPuzzleCaptchaModel::refresh()
{
    // A check's own result brings the next puzzle or closes the dialog.
    if (m_checking || m_resultShown)
        return;
    loadPuzzle();
}

void BlockPuzzleCaptchaModel::puzzleAnswered(quint64 generation, const QJsonObject &envelope)
{
    // A newer load has begun; its own answer will clear the loading flag.
    if (generation != m_generation)
        return;
    setFlags(false, m_checking, m_resultShown);
    Puzzle puzzle = readPuzzle(envelope);
    if (!puzzle.usable) {
        // No usable key; the pictures stay and refresh tries again.
        m_secretKey.clear();
        Q_EMIT puzzleChanged();
        return;
    }
    // A drag begun on the old pictures while this answer was under way must not be released
    // against the new puzzle.
    m_dragging = false;
    m_dragStartX = 0;
    setOffset(0);
    m_originalBase64 = std::move(puzzle.originalBase64);
    m_jigsawBase64 = std::move(puzzle.jigsawBase64);
    m_secretKey = std::move(puzzle.secretKey);
    m_token = std::move(puzzle.token);
    m_originalUrl = dataUrl(m_originalBase64);
    m_jigsawUrl = dataUrl(m_jigsawBase64);
    Q_EMIT puzzleChanged();

    // The size comes later than the pictures, so it needs its own generation test: another puzzle
    // may have been requested by then.
    async::then(
        WidgetUtil::getImageWH(QByteArray::fromBase64(m_originalBase64.toLatin1())), this,
        [this, generation](const QRect &rect) {
            if (generation != m_generation)
                return;
            if (rect.width() != m_imageWidth || rect.height() != m_imageHeight) {
                m_imageWidth = rect.width();
                m_imageHeight = rect.height();
                Q_EMIT imageSizeChanged();
            }
        },
        [this, generation](std::exception_ptr failure) {
            if (generation != m_generation)
                return;
            qCWarning(lcCaptcha).noquote() << "puzzle picture unreadable:" << describe(failure);
            // No slider over a picture that cannot be shown; refresh brings another.
            if (m_imageWidth != 0 || m_imageHeight != 0) {
                m_imageWidth = 0;
                m_imageHeight = 0;
                Q_EMIT imageSizeChanged();
            }
        });
}

void BlockPuzzleCaptchaModel::dragStart(qreal xInKnob)
{
    // While a check runs or its result shows, the knob stays where it was released.
    if (!sizeKnown() || m_checking || m_resultShown)
        return;
    m_dragging = true;
    m_dragClock.start();
    // Where the knob was gripped, taken off again in dragUpdate so that it does not jump: gripped
    // at 12 with the pointer at 100 on the track, the offset is 88.
    m_dragStartX = xInKnob;
}

void BlockPuzzleCaptchaModel::dragUpdate(qreal xOnTrack)
{
    if (!m_dragging)
        return;
    setOffset(clampOffset(xOnTrack - m_dragStartX, m_shownImageWidth, m_shownPieceWidth));
}

void BlockPuzzleCaptchaModel::dragEnd()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    check();
    m_durationMs = m_dragClock.elapsed();
}

void BlockPuzzleCaptchaModel::check()
{
    // Kept as a copy, so the verification text is later built from the same x that was sent,
    // whatever happens to the offset meanwhile.
    const double x = m_offset;
    QString pointJson;
    try {
        pointJson = encipher(pointText(x), m_secretKey);
    } catch (const EncryptError &e) {
        // A key this client cannot use: the puzzle is of no use, take another.
        qCWarning(lcCaptcha) << "cannot encipher the answer:" << e.what();
        loadPuzzle();
        return;
    }
    // Set before the request goes out; it blocks both a new drag and refresh until the verdict.
    setFlags(m_loading, true, m_resultShown);
    const quint64 generation = m_generation;
    async::then(
        UserServer::checkCaptchaV2(pointJson, m_token), this,
        [this, generation, x, pointJson](const QJsonObject &envelope) {
            if (generation == m_generation)
                checkAnswered(envelope, x, pointJson);
        },
        [this, generation](std::exception_ptr) {
            // No verdict: a new puzzle, without a banner.
            if (generation == m_generation)
                loadPuzzle();
        });
}

void BlockPuzzleCaptchaModel::checkAnswered(const QJsonObject &envelope, double x, const QString &pointJson)
{
    // The check is over either way; from here the result flag set by showResult keeps drag and
    // refresh blocked.
    setFlags(m_loading, false, m_resultShown);
    if (!checkAccepted(envelope)) {
        showResult(false, failureText());
        return;
    }
    // Built now but held back until the banner has gone; resultHidden hands it out.
    m_verification = verificationText(m_token, x, m_secretKey);
    m_answer = QVariantMap{{QStringLiteral("pointJson"), pointJson},
                           {QStringLiteral("captchaType"), QStringLiteral("blockPuzzle")},
                           {QStringLiteral("token"), m_token}};
    showResult(true, durationText(m_durationMs));
}

void BlockPuzzleCaptchaModel::showResult(bool success, const QString &text)
{
    m_resultSuccess = success;
    m_resultText = text;
    // Both may still be active from an earlier result; the banner is stopped before its direction
    // is set, so it starts again from the hidden end.
    m_hold.stop();
    m_banner.stop();
    m_banner.setDirection(QAbstractAnimation::Forward);
    m_resultShown = true;
    // Sent before the slide starts, so the text and its success state are in place when the banner
    // appears.
    Q_EMIT stateChanged();
    m_banner.start();
    // The hold counts from the start of the slide in, not from its end, so the time at full view
    // is the hold less the slide.
    m_hold.start();
}

void BlockPuzzleCaptchaModel::stopResult()
{
    m_hold.stop();
    // Stopping does not emit finished, so resultHidden does not run for a result that is cut
    // short.
    m_banner.stop();
    // A stopped animation leaves the shift where it was; the banner is put back to hidden by hand.
    if (m_bannerShift != 0.5) {
        m_bannerShift = 0.5;
        Q_EMIT bannerShiftChanged();
    }
}

void BlockPuzzleCaptchaModel::resultHidden()
{
    // Cleared first, since refresh refuses to work while a result is shown.
    setFlags(m_loading, m_checking, false);
    if (!m_resultSuccess) {
        // The next load has already begun when failed() is emitted, so listeners see the loading
        // state and a cleared result text.
        loadPuzzle();
        Q_EMIT failed();
        return;
    }
    // The sign-in dialog sends the SMS with the accepted check's body.
    const JsonMap answer{{QStringLiteral("pointJson"), m_answer.value(QStringLiteral("pointJson"))},
                         {QStringLiteral("captchaType"), m_answer.value(QStringLiteral("captchaType"))},
                         {QStringLiteral("token"), m_answer.value(QStringLiteral("token"))}};
    // The answer goes out by event and by signal before the dialog is asked to close.
    EventBus::instance().fire(SmsCaptchaEvent{answer});
    Q_EMIT succeeded(m_verification, m_answer);
    Q_EMIT closeRequested();
}

qreal BlockPuzzleCaptchaModel::panelWidth(qreal available)
{
    // Narrow spaces are used in full, wider ones keep a margin: 320 gives 320, 400 gives 360.
    return available >= 330 ? available * 0.9 : available;
}

qreal BlockPuzzleCaptchaModel::clampOffset(qreal offset, qreal shownImageWidth, qreal shownPieceWidth)
{
    // The piece stays within the picture: widths 310 and 50 allow 0 to 260. The floor of 0 matters
    // when the piece is wider than the picture, because std::clamp is undefined if the upper bound
    // lies below the lower.
    const qreal upper = std::max<qreal>(0, shownImageWidth - shownPieceWidth);
    return std::clamp<qreal>(offset, 0, upper);
}

BlockPuzzleCaptchaModel::Puzzle BlockPuzzleCaptchaModel::readPuzzle(const QJsonObject &envelope)
{
    Puzzle puzzle;
    // A missing or non-numeric code reads as 0 and leaves the puzzle unusable. Beyond this the
    // fields are not checked; a missing one becomes an empty text.
    if (envelope.value(QLatin1String("code")).toInt() != 1)
        return puzzle;
    const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
    puzzle.usable = true;
    puzzle.originalBase64 = withoutLineBreaks(data.value(QLatin1String("originalImageBase64")).toString());
    puzzle.jigsawBase64 = withoutLineBreaks(data.value(QLatin1String("jigsawImageBase64")).toString());
    puzzle.secretKey = data.value(QLatin1String("secretKey")).toString();
    puzzle.token = data.value(QLatin1String("token")).toString();
    return puzzle;
}

bool BlockPuzzleCaptchaModel::checkAccepted(const QJsonObject &envelope)
{
    const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
    // Both must hold, and strictly: "success" has to be the JSON boolean, so 1 or the text "true"
    // is refused, and a missing "data" object fails as well.
    return data.value(QLatin1String("repCode")).toString() == QLatin1String("0000")
        && data.value(QLatin1String("success")) == QJsonValue(true);
}

// The reader looks at the bytes, the type is a hint.
QString BlockPuzzleCaptchaModel::dataUrl(const QString &base64)
{
    if (base64.isEmpty())
        return {};
    // Base64 of a JPEG begins with these characters; everything else is labelled PNG.
    const bool jpeg = base64.startsWith(QLatin1String("/9j/"));
    return (jpeg ? QStringLiteral("data:image/jpeg;base64,") : QStringLiteral("data:image/png;base64,")) + base64;
}

QString BlockPuzzleCaptchaModel::pointText(double x)
{
    // Only x comes from the drag; y is the same constant for every answer.
    return QString::fromUtf8(JsonMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), pointY}}.toCompactJson());
}

QString BlockPuzzleCaptchaModel::encipher(const QString &text, const QString &key)
{
    // Without a key the text goes out as it is. A key that cannot be used raises EncryptError,
    // which check() turns into a new puzzle.
    return key.isEmpty() ? text : EncryptUtil::aesEncode(text, key);
}

QString BlockPuzzleCaptchaModel::verificationText(const QString &token, double x, const QString &key)
{
    // The token and the point are joined before enciphering, so the token "abc" gives "abc---"
    // followed by the point's JSON.
    return encipher(token + QStringLiteral("---") + pointText(x), key);
}

QString BlockPuzzleCaptchaModel::durationText(qint64 ms)
{
    // Rounded to hundredths in whole numbers: no binary fraction decides a digit.
    const qint64 hundredths = (std::max<qint64>(0, ms) + 5) / 10;
    // 1234 ms gives 123 hundredths and "1.23", 1235 ms gives "1.24". The padding to two digits
    // keeps 3050 ms at "3.05" rather than "3.5"; a negative time counts as 0.
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0')) + successSuffix;
}

QString BlockPuzzleCaptchaModel::failureText()
{
    return QStringLiteral("قايتا سىناڭ");
}

} // namespace tamrix
