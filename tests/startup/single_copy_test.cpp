// One running copy per program folder: the lock on the folder, the box a second copy
// shows before anything else, and a lock that goes with a killed process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "app/frmsobre.h"
#include "app/startup.h"
#include "platform/core/folder_lock.h"
#include "platform/core/paths.h"
#include "platform/desktop/msgbox.h"
#include "support/schedule_fixture.h"
#include "support/tempdir.h"

using namespace ark;

namespace {

TEST(FolderLock, OneHolderAtATime) {
  test::TempDir tmp;
  {
    FolderLock first(tmp.path());
    ASSERT_EQ(first.state(), FolderLock::State::Held);
    // Another lock, in this process too, finds it held.
    FolderLock second(tmp.path());
    EXPECT_EQ(second.state(), FolderLock::State::HeldByAnother);
    // Reached by another path (a link to the folder): the same folder, the same lock.
    const QString link = tmp.path() + "-ligacao";
    ASSERT_TRUE(QFile::link(tmp.path(), link));
    FolderLock viaLink(link + "/");
    EXPECT_EQ(viaLink.state(), FolderLock::State::HeldByAnother);
    QFile::remove(link);
  }
  // Released with its holder; nothing was left in the folder.
  FolderLock again(tmp.path());
  EXPECT_EQ(again.state(), FolderLock::State::Held);
  EXPECT_TRUE(
      QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(FolderLock, AFolderThatCannotBeOpenedDoesNotCountAsHeld) {
  test::TempDir tmp;
  FolderLock missing(tmp.file("nao-existe"));
  EXPECT_EQ(missing.state(), FolderLock::State::Unavailable);
  EXPECT_EQ(missing.error(), ENOENT);
  QFile f(tmp.file("arquivo"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  FolderLock file(tmp.file("arquivo"));
  EXPECT_EQ(file.state(), FolderLock::State::Unavailable);
}

// A copy killed with SIGKILL runs no clean-up: its lock still goes with it.
TEST(FolderLock, AKilledHolderLeavesNothingThatStopsTheNext) {
  test::TempDir tmp;
  const QByteArray folder = QFile::encodeName(tmp.path());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Plain calls only in the child of a threaded process.
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  EXPECT_EQ(ok, '1');
  {
    FolderLock whileAlive(tmp.path());
    EXPECT_EQ(whileAlive.state(), FolderLock::State::HeldByAnother);
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  FolderLock after(tmp.path());
  EXPECT_EQ(after.state(), FolderLock::State::Held);
}

// A second copy of the same program folder says so in a box with the program title, OK
// only, and has made no splash; the first copy's lock stays.
TEST(SingleCopy, ASecondCopySaysSoAndTouchesNothing) {
  test::TempDir tmp;
  test::createScheduleDb(tmp.file("backupdovral.mdb"));
  setProgramFolder(tmp.path());
  desktop::ScriptedMsgBox boxes;
  desktop::ScopedMsgBox scoped(boxes);
  {
    FolderLock running(tmp.path());
    ASSERT_EQ(running.state(), FolderLock::State::Held);
    EXPECT_EQ(app::claimProgramFolder(), nullptr);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("O Arkivor já está em execução neste computador."));
    EXPECT_EQ(boxes.shown()[0].title, desktop::kProgramTitle);
    EXPECT_EQ(boxes.shown()[0].style & 7, desktop::vbOKOnly);
    EXPECT_FALSE(app::frmsobre::exists());
    EXPECT_EQ(FolderLock(tmp.path()).state(), FolderLock::State::HeldByAnother);
  }
  // With no copy running, the folder is this process's, without a box.
  boxes.clear();
  auto mine = app::claimProgramFolder();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->state(), FolderLock::State::Held);
  EXPECT_TRUE(boxes.shown().isEmpty());
  EXPECT_EQ(FolderLock(tmp.path()).state(), FolderLock::State::HeldByAnother);
  mine.reset();
  // A folder that cannot be locked does not stop the start.
  setProgramFolder(tmp.file("nao-existe"));
  auto anyway = app::claimProgramFolder();
  ASSERT_NE(anyway, nullptr);
  EXPECT_EQ(anyway->state(), FolderLock::State::Unavailable);
  EXPECT_TRUE(boxes.shown().isEmpty());
  setProgramFolder({});
}

}  // namespace
