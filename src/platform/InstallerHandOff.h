#pragma once

#include <QObject>
#include <QString>

namespace tamrix {

// Hands a downloaded installer to the system. On macOS the file is marked as quarantined
// (so Gatekeeper looks at it again when it is first opened) and opened only when
// Gatekeeper accepts it and its signature's Team ID is this application's own; a file that
// fails is deleted. Elsewhere the file is shown in the file manager and never opened or
// run from here.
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
#if defined(Q_OS_MACOS)
    // InstallerHandOff_mac.cpp.
    void checkSignature(const QString &filePath);
    void refuse(const QString &filePath, const QString &why);
#endif
    void openChecked(const QString &filePath);
};

} // namespace tamrix
