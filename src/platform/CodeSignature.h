#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace tamrix {

// Reading what macOS's signing tools print, so that a downloaded installer is opened only
// when the same developer team signed it as signed this application. Plain text in, plain
// answers out: the tools themselves are run elsewhere (macOS only); this part is the same
// everywhere, so its rules can be tried against recorded outputs on any system.
namespace CodeSignature {

// `codesign -dv` (its report goes to the error stream): the "TeamIdentifier=" value, or
// none when the code is unsigned, ad-hoc signed ("not set") or the value is not a Team ID.
[[nodiscard]] std::optional<QString> teamIdFromCodesign(const QString &output);

// `spctl --assess -vv`: whether Gatekeeper accepted the file, and the Team ID at the end of
// its "origin=" line ("Developer ID Installer: Name (TEAMID)").
struct Assessment
{
    bool accepted = false;
    std::optional<QString> teamId;
};
[[nodiscard]] Assessment readAssessment(const QString &output, int exitCode);

// Why the installer must not be opened, or none when it may be: Gatekeeper accepted it,
// and its Team ID is this application's own.
[[nodiscard]] std::optional<QString> refusal(const QString &ownCodesignOutput, int ownExitCode,
                                             const QString &installerSpctlOutput, int installerExitCode);

// Ten capital letters and digits.
[[nodiscard]] bool isTeamId(const QString &text);

// The "com.apple.quarantine" value of a file this application downloaded: flags, the time
// in hexadecimal seconds, the agent's name and an event id.
[[nodiscard]] QByteArray quarantineValue(const QDateTime &when, const QString &agent, const QUuid &event);

} // namespace CodeSignature

} // namespace tamrix
