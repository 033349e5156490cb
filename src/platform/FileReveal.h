#pragma once

#include <QString>

#include <functional>

namespace tamrix {

// Shows a file, selected, in the system's file manager. Never opens or runs the file.
class FileReveal
{
public:
    using Revealer = std::function<void(const QString &filePath)>;

    static void reveal(const QString &filePath);
    // Puts another way of showing files in place (tests record instead of opening a
    // window); an empty one brings back the system's.
    static void setRevealer(Revealer revealer);
};

// The system's own way; each system has its FileReveal_*.cpp, exactly one is compiled in.
void revealWithSystem(const QString &filePath);
// The folder that holds the file, opened as the desktop opens folders.
void openContainingFolder(const QString &filePath);

} // namespace tamrix
