#pragma once
// While this lives, the calling thread, and the threads it starts meanwhile, are held to
// file modes even as root: the capabilities that read past them leave its effective set
// (they stay permitted and come back at the end). For other users modes hold anyway.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ark::test {

class WithoutFileRights {
 public:
  WithoutFileRights() {
    if (!get(saved_)) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      reduced[cap / 32].effective &= ~(1u << (cap % 32));
    active_ = set(reduced);
  }
  ~WithoutFileRights() {
    if (active_) set(saved_);
  }
  WithoutFileRights(const WithoutFileRights&) = delete;
  WithoutFileRights& operator=(const WithoutFileRights&) = delete;

 private:
  static bool get(__user_cap_data_struct* data) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &h, data) == 0;
  }
  static bool set(__user_cap_data_struct* data) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &h, data) == 0;
  }
  __user_cap_data_struct saved_[2] = {};
  bool active_ = false;
};

}  // namespace ark::test
