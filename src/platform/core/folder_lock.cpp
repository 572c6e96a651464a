#include "platform/core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace ark {

FolderLock::FolderLock(const QString& folder) {
  // Read-only is enough for flock, so a user who may not write to the folder still meets
  // the lock of another user's copy. Not inherited by a program this one might start.
  fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  error_ = errno;
  state_ = error_ == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  // Closing the last descriptor ends the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ark
