// The newest release as the update dialog reads it, and the installer's file name made from
// its address: any answer gives texts (or none) and a bare file name inside the downloads
// folder, never a crash or a name that climbs out of it.
#include "core/ServiceProfile.h"
#include "dialogs/UpdateContinerModel.h"
#include "net/Http.h"
#include "net/HttpError.h"
#include "net/UtileJiemi.h"
#include "services/ServiceYield.h"
#include "support/TestProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstddef>
#include <cstdint>

namespace {

using tamrix::UpdateContinerModel;

void checkName(const QString &url, qint64 code)
{
    const QString name = UpdateContinerModel::fileNameFor(url, code);
    if (!name.startsWith(QStringLiteral("TamrixTV-") + QString::number(code)) || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(0)))
        __builtin_trap();
    static const QRegularExpression plain(QStringLiteral("^(\\.[A-Za-z0-9]{1,8})?$"));
    const QString extension = UpdateContinerModel::extensionOf(url);
    if (!plain.match(extension).hasMatch() || !name.endsWith(extension))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    tamrix::ServiceProfile::setCurrent(tamrix::test::testProfile());
    // A broken release is logged each time; the fuzzer does not need to read it.
    QLoggingCategory::setFilterRules(QStringLiteral("tamrix.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every address names a file, whether or not it came in a release.
    checkName(QString::fromUtf8(bytes), 1119);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return 0;
    QJsonObject release;
    try {
        // As the release request hands it to the dialog.
        release = tamrix::yield::recordOf(tamrix::Http::unwrapEnvelope(doc.object()));
    } catch (const tamrix::HttpTypeError &) {
        // A bare release object too.
        release = doc.object();
    } catch (const tamrix::DescrambleError &) {
        return 0;
    }
    UpdateContinerModel model(release);
    checkName(model.url().value_or(QString()), model.versionCode());
    const QString target = model.targetPath();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!folder.isEmpty() && QFileInfo(target).absolutePath() != QDir(folder).absolutePath())
        __builtin_trap();
    // A second answer over the first, as a dialog that asks again would take it.
    model.setInfo(doc.object());
    (void)model.notes();
    return 0;
}
