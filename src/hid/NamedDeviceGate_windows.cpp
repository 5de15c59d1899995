#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include <windows.h>

#include "hid/DeviceGate.h"
#include "hid/WideText.h"

namespace keyloom::hid {
namespace {

// How often a spent wait tries the mutex again.
constexpr std::chrono::milliseconds kRetry{20};

// The gate as the named mutex of the session's object namespace, opened once and kept for the
// gate's life. The mutex is owned by a thread and counts that thread's waits, so holds nest and
// the threads of this process exclude each other as other processes do.
class NamedDeviceGate final : public DeviceGate {
 public:
  explicit NamedDeviceGate(const std::string& name)
      : name_(name), mutex_(CreateMutexW(nullptr, FALSE, WideFromUtf8(name).c_str())) {}
  ~NamedDeviceGate() override {
    if (mutex_ != nullptr) {
      CloseHandle(mutex_);
    }
  }

  NamedDeviceGate(const NamedDeviceGate&) = delete;
  NamedDeviceGate& operator=(const NamedDeviceGate&) = delete;

  // Inside a hold of this thread the wait returns at once and the release only undoes it: the
  // mutex counts its owner's waits.
  void Pass() override {
    if (Wait()) {
      ReleaseMutex(mutex_);
    }
  }

  void Enter() override { Wait(); }

  void Leave() override {
    if (mutex_ != nullptr) {
      ReleaseMutex(mutex_);
    }
  }

  // Set before the gate is used by more than one thread.
  void NoticeLongWaits(std::chrono::milliseconds after, WaitNotice notice) override {
    noticeAfter_ = after;
    notice_ = std::move(notice);
  }

  // Set before the gate is used by more than one thread.
  void SpendWaitsWith(WaitSpender spend) override { spend_ = std::move(spend); }

 private:
  // True when this thread now owns the mutex once more. An abandoned mutex is owned by this
  // thread all the same and must be given back.
  bool Wait() {
    if (mutex_ == nullptr) {
      return false;
    }
    DWORD wait = WAIT_TIMEOUT;
    if (spend_) {
      return SpendWait();
    }
    if (notice_) {
      wait = WaitForSingleObject(mutex_, static_cast<DWORD>(noticeAfter_.count()));
      if (wait == WAIT_TIMEOUT) {
        notice_(Where());
      }
    }
    if (wait == WAIT_TIMEOUT) {
      wait = WaitForSingleObject(mutex_, INFINITE);
    }
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }

  // Tries the mutex every kRetry, spending the time between with spend_; the wait is told once
  // it has lasted noticeAfter_.
  bool SpendWait() {
    const ULONGLONG tell = GetTickCount64() + static_cast<ULONGLONG>(noticeAfter_.count());
    bool told = !notice_;
    for (;;) {
      const DWORD wait = WaitForSingleObject(mutex_, 0);
      if (wait != WAIT_TIMEOUT) {
        return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
      }
      if (!told && GetTickCount64() >= tell) {
        notice_(Where());
        told = true;
      }
      spend_(kRetry);
    }
  }

  [[nodiscard]] std::string Where() const { return "the mutex \"" + name_ + "\""; }

  std::string name_;
  HANDLE mutex_;
  std::chrono::milliseconds noticeAfter_{0};
  WaitNotice notice_;
  WaitSpender spend_;
};

}  // namespace

std::unique_ptr<DeviceGate> MakeNamedDeviceGate(const std::string& name) {
  return std::make_unique<NamedDeviceGate>(name);
}

std::unique_ptr<DeviceGate> MakeFolderDeviceGate(const std::filesystem::path& folder,
                                                 const std::string& name) {
  // A mutex name cannot hold the path's backslashes: FNV-1a of its UTF-8 in lower case stands
  // for it, the same in every program.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) {
    absolute = folder;
  }
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char8_t c : absolute.lexically_normal().u8string()) {
    const auto byte = static_cast<unsigned char>(c);
    hash ^= static_cast<std::uint64_t>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
    hash *= 1099511628211ULL;
  }
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(hash));
  return std::make_unique<NamedDeviceGate>(name + "." + suffix);
}

}  // namespace keyloom::hid
