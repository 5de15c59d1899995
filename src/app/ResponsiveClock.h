#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "connection/KeyboardConnection.h"
#include "protocol/Clock.h"

namespace keyloom::app {

// The clock of the window's keyboard sequences, which keeps the window alive through their
// pauses. A pause runs the event loop: the window repaints, its timers run, and what the window
// system and other programs send arrives. While busy, user input is dropped (mouse buttons, keys,
// the wheel), so that no other command starts while the keyboard is being written, except on
// widgets marked kUsableWhileBusy (a Cancel button); a window closed meanwhile closes after the
// sequence, and work that would send frames of its own (a device change, a profile chosen for
// the focused window, a tray command) waits through RunWhenIdle until the sequence is over. The
// frames and pauses are those of the steady clock: the loop runs until shortly before the pause
// ends and the rest is slept, so a pause never ends early and hardly late. The busy cursor shows
// from the first pause to the sequence's end. A wait for another program that holds the keyboard
// is spent the same way, in short stretches between tries of the device gate, and said once it
// lasts (SetGateWaitListener); nothing of it exists while no sequence waits.
class ResponsiveClock final : public QObject, public protocol::Clock {
 public:
  // The name of the widget property (true) that keeps a widget usable during a pause.
  static constexpr const char* kUsableWhileBusy = "keyloomUsableWhileBusy";

  ResponsiveClock();
  ~ResponsiveClock() override;

  ResponsiveClock(const ResponsiveClock&) = delete;
  ResponsiveClock& operator=(const ResponsiveClock&) = delete;

  void Pause(std::chrono::milliseconds duration) override;
  [[nodiscard]] std::int64_t NowMs() const override;

  // How long a wait for another program's hold of the keyboard lasts before the window says so.
  static constexpr std::chrono::milliseconds kGateWaitSaidAfter{250};
  // Spends `retry` of a wait for another program's hold of the keyboard as a pause is spent (the
  // window lives, input is dropped, other work waits), so that the gate can be tried again
  // after it (hid::DeviceGate::SpendWaitsWith); it adds no pause to the sequence.
  void SpendGateWait(std::chrono::milliseconds retry);
  // The wait has lasted long enough to be said: the listener is told true now, and false once the
  // wait is over (at the sequence's first pause, or at its end).
  void TellGateWait();
  void SetGateWaitListener(std::function<void(bool waiting)> listener) {
    gateWaitListener_ = std::move(listener);
  }
  // Makes this clock the one of `settings`' pauses and of their waits for the keyboard.
  void KeepAliveThrough(connection::KeyboardConnection::Settings& settings);

  // Whether a sequence is pausing now, that is, whether the caller runs inside a pause.
  [[nodiscard]] bool Pausing() const { return pausing_ > 0; }
  // Whether the window shows that it is busy: from a sequence's first pause (or a Hold) until
  // the event loop runs again outside a pause with no Hold left.
  [[nodiscard]] bool Busy() const { return busy_; }

  // Keeps the window busy across several sequences (a restore of the whole keyboard), so that
  // the work put off meanwhile waits for the last; `clock` may be null.
  class Hold {
   public:
    explicit Hold(ResponsiveClock* clock);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    ResponsiveClock* clock_;
  };

  // Runs `work` now, or, while busy, once the sequence is over. Work queued with the same `key`
  // runs once (the last queued), so that a burst of device changes is one.
  void RunWhenIdle(const void* key, std::function<void()> work);

  // Closes the program's window with `close`: now when idle; once the sequence is over when busy
  // with one; while a Hold keeps long work going, the work is asked between two of its changes
  // (CloseRequested, AnswerCloseRequest), and a request nobody answered closes after the work.
  // The system's close of a window without a parent comes here too.
  void RequestClose(std::function<void()> close);
  [[nodiscard]] bool CloseRequested() const { return static_cast<bool>(closeRequest_); }
  // `close`: the window closes once the work is over (Closing() until then); otherwise the
  // request is forgotten and the window stays.
  void AnswerCloseRequest(bool close);
  [[nodiscard]] bool Closing() const { return closing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetBusy(bool busy);
  void RunWaiting();
  // Runs the event loop until shortly before `deadline`, `duration` from now, and sleeps the rest.
  void LivePause(std::chrono::milliseconds duration);
  // A wait that was said is over.
  void EndGateWait();

  std::chrono::steady_clock::time_point start_;
  int pausing_ = 0;
  int holds_ = 0;
  bool busy_ = false;
  // Started when a pause ends: its timeout, outside a pause, means the sequence is over.
  QTimer idle_;
  std::vector<std::pair<const void*, std::function<void()>>> waiting_;
  std::function<void(bool waiting)> gateWaitListener_;
  std::function<void()> closeRequest_;
  bool closing_ = false;
  bool gateWaitSaid_ = false;
};

}  // namespace keyloom::app
