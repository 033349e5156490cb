#pragma once

#include <QObject>
#include <QString>

namespace tamrix {

// Hands a downloaded installer to the system. Where the system can vouch for a signature
// (macOS: Gatekeeper for disk images and packages, codesign for an app) the file is
// checked first and opened only when it passes; a file that fails is deleted. Elsewhere
// the file is shown in the file manager and never opened or run from here.
class InstallerHandOff : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Opened, Revealed, Refused, OpenFailed };
    Q_ENUM(Outcome)

    explicit InstallerHandOff(QObject *parent = nullptr);

    // Whether this system checks the signature and opens the installer.
    [[nodiscard]] static bool checksSignatures();

    // Ends with done(), once.
    void handOver(const QString &filePath);

Q_SIGNALS:
    void done(tamrix::InstallerHandOff::Outcome outcome);

private:
    void checkSignature(const QString &filePath);
    void openChecked(const QString &filePath);
};

} // namespace tamrix
