#include "app/startup.h"

#include <QApplication>

#include "app/frmsobre.h"
#include "archive/operacao_backup.h"
#include "platform/core/folder_lock.h"
#include "platform/core/paths.h"
#include "platform/desktop/msgbox.h"

namespace ark::app {

std::unique_ptr<FolderLock> claimProgramFolder() {
  auto lock = std::make_unique<FolderLock>(programFolder());
  if (lock->state() != FolderLock::State::HeldByAnother) return lock;
  desktop::MsgBox(kAlreadyRunning, desktop::vbOKOnly + desktop::vbInformation);
  return nullptr;
}

int run(QApplication& app) {
  app.setApplicationName(QStringLiteral("Arkivor"));
  app.setQuitOnLastWindowClosed(false);
  // Before the splash reads anything: a second copy shows no window of its own, writes no
  // autostart entry, shows no tray icon and starts no timer. Held until the process ends.
  const std::unique_ptr<FolderLock> folder = claimProgramFolder();
  if (!folder) return 0;
  archive::setAvisoFalhaZip(
      [](const QString& message) { desktop::MsgBox(message, desktop::vbOKOnly); });
  frmsobre& splash = frmsobre::instance();
  QObject::connect(
      &splash, &frmsobre::failed, &app, [&app] { app.exit(1); }, Qt::QueuedConnection);
  splash.show();
  return app.exec();
}

}  // namespace ark::app
