#pragma once
// One running copy per program folder: an exclusive lock on the folder itself, held for as
// long as the process keeps it. The kernel drops the lock with the process, however it
// ends (kill -9 included), and nothing is written to the folder, so a copy that was killed
// leaves nothing behind that could stop the next start. The lock is on the folder, not on a
// name: every user of the machine who can read the folder meets the same lock, whatever path
// (a link, another mount of the same disk) the folder was reached by.
#include <QString>

namespace ark {

class FolderLock {
 public:
  enum class State {
    Held,           // this process holds the folder
    HeldByAnother,  // another process (or another lock of this one) holds it
    Unavailable,    // the folder cannot be opened, or its file system has no such locks
  };

  // Tries once, without waiting.
  explicit FolderLock(const QString& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  // The system error when the state is Unavailable.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  int error_ = 0;
};

}  // namespace ark
