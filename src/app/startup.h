#pragma once
#include <QString>
#include <memory>

class QApplication;

namespace ark {
class FolderLock;
}

namespace ark::app {

// What a second copy started on the same program folder says before it ends.
inline const QString kAlreadyRunning =
    QStringLiteral("O Arkivor já está em execução neste computador.");

// Takes the program folder for this process, before anything else is read or shown. When
// another copy holds it, says so in a box and gives nothing: the caller then ends without
// touching anything. A folder that cannot be locked at all (a file system without locks)
// does not stop the start.
std::unique_ptr<FolderLock> claimProgramFolder();

// Starts the program on its splash window and runs the event loop; a second copy of the
// same program folder ends after its box.
int run(QApplication& app);

}  // namespace ark::app
