/*
 * Decides from the printed reports and exit codes of macOS's signing tools whether an installer
 * comes from the same team as this application, and builds the quarantine value for a download.
 * refusal() joins the parts: it takes the application's team from teamIdFromCodesign() and the
 * installer's verdict and team from readAssessment(), both of which check the id's shape with
 * isTeamId(). Whatever is missing or ambiguous becomes a reason to refuse.
 */
#include "platform/CodeSignature.h"

#include <QRegularExpression>
#include <QStringList>

namespace tamrix::CodeSignature {

bool isTeamId(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{10}$"));
    return shape.match(text).hasMatch();
}

std::optional<QString> teamIdFromCodesign(const QString &output)
{
    const QString key = QStringLiteral("TeamIdentifier=");
    std::optional<QString> found;
    for (const QString &raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(key))
            continue;
        // Two different answers in one report: trust neither.
        const QString value = line.mid(key.size()).trimmed();
        // The same id printed twice is accepted; one malformed value, such as "not set", voids the
        // whole report even after a good one.
        if (!isTeamId(value) || (found && *found != value))
            return std::nullopt;
        found = value;
    }
    return found;
}

Assessment readAssessment(const QString &output, int exitCode)
{
    Assessment out;
    bool accepted = false;
    bool rejected = false;
    QStringList origins;
    for (const QString &raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The verdict line is "<path>: accepted" or "<path>: rejected".
        if (line.endsWith(QLatin1String(": accepted")))
            accepted = true;
        else if (line.endsWith(QLatin1String(": rejected")) || line.contains(QLatin1String(": rejected ")))
            rejected = true;
        else if (line.startsWith(QLatin1String("origin=")))
            origins << line.mid(7);
    }
    // Exit code, verdict line and the absence of a rejection must all agree; one rejected line
    // outweighs an accepted one.
    out.accepted = exitCode == 0 && accepted && !rejected;
    // With no origin line, or with several, the team stays unset. "origin=Developer ID Installer:
    // Foo (Bar) (ABCDE12345)" yields ABCDE12345, because the pattern is tied to the end of the
    // line.
    if (origins.size() == 1) {
        // The last bracketed group closes the line; a company name may hold brackets of its own.
        static const QRegularExpression team(QStringLiteral("\\(([^()]*)\\)$"));
        const QRegularExpressionMatch match = team.match(origins.first());
        if (match.hasMatch() && isTeamId(match.captured(1)))
            out.teamId = match.captured(1);
    }
    return out;
}

std::optional<QString> refusal(const QString &ownCodesignOutput, int ownExitCode, const QString &installerSpctlOutput,
                               int installerExitCode)
{
    // A failed codesign run counts as no team, whatever it printed.
    const std::optional<QString> own = ownExitCode == 0 ? teamIdFromCodesign(ownCodesignOutput) : std::nullopt;
    if (!own)
        return QStringLiteral("this application carries no Team ID to compare with");
    const Assessment installer = readAssessment(installerSpctlOutput, installerExitCode);
    // Checked before the team, since readAssessment() may fill in a team for a rejected installer
    // too.
    if (!installer.accepted)
        return QStringLiteral("Gatekeeper did not accept the installer");
    if (!installer.teamId)
        return QStringLiteral("the installer's signature names no Team ID");
    if (*installer.teamId != *own)
        return QStringLiteral("the installer was signed by team %1, not %2").arg(*installer.teamId, *own);
    return std::nullopt;
}

// The four fields are joined by semicolons, so the agent's name must not contain one. A time of
// 1700000000 seconds is written as 6553f100.
QByteArray quarantineValue(const QDateTime &when, const QString &agent, const QUuid &event)
{
    // "0081" is what browsers write for a download the user has not yet opened and approved.
    return QByteArrayLiteral("0081;") + QByteArray::number(when.toSecsSinceEpoch(), 16) + ';' + agent.toUtf8() + ';'
        + event.toByteArray(QUuid::WithoutBraces).toUpper();
}

} // namespace tamrix::CodeSignature
