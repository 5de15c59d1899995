// How far each command sequence's wall time exceeds the pauses it must make, against the
// simulated keyboard behind the real HidDevice and gate, with the real clock; and the time that
// discovery takes. Each sequence runs twice: with the simulated keyboard's state file, as
// keyloomctl --simulate runs it (argument 1), and with its state in memory (argument 0), which
// leaves the program's own overhead: the transfers through HidDevice, the gate (held for the
// whole sequence, as the program holds it), the pauses' lateness.
//
// Counters: pauses_ms is the sum of the pauses the sequence asked for, wall_ms its measured
// time, overhead_pct = (wall - pauses) / pauses. Target: overhead under 1 %.
//
// The work of several changes (a restore of a whole backup, a copy of a full profile) runs
// through the connection as keyloomctl runs it, with its key map (in memory, or in the data
// folder beside the state file). Its counters add once_ms: the pauses the same work needs done
// once, each profile selected and read before its changes and again at the end, and each change
// with its own frames, pauses and read-back; ratio = wall / once. Target: at most 1.05.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "connection/KeyboardBackup.h"
#include "connection/KeyboardConnection.h"
#include "hid/DeviceGate.h"
#include "hid/HidBackend.h"
#include "hid/HidDevice.h"
#include "protocol/KeyAssignmentRecord.h"
#include "protocol/KeyboardProtocol.h"
#include "protocol/KeyboardState.h"
#include "protocol/SteadyClock.h"
#include "protocol/VirtualClock.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedKeyboard.h"

namespace {

using namespace keyloom;

// Sleeps like the production clock and adds up what it was asked to sleep.
class PauseCountingClock : public protocol::Clock {
 public:
  void Pause(std::chrono::milliseconds duration) override {
    asked_ += duration;
    inner_.Pause(duration);
  }
  [[nodiscard]] std::int64_t NowMs() const override { return inner_.NowMs(); }
  [[nodiscard]] std::chrono::milliseconds asked() const { return asked_; }
  void Reset() { asked_ = {}; }

 private:
  protocol::SteadyClock inner_;
  std::chrono::milliseconds asked_{};
};

// The --simulate set-up of keyloomctl: the simulated keyboard, with its state file or in memory,
// opened through HidDevice and the named gate.
class SimulatedSetup {
 public:
  explicit SimulatedSetup(bool stateFile)
      : folder_(std::filesystem::temp_directory_path() /
                ("keyloom-bench-" + std::to_string(::getpid()))),
        keyboard_(stateFile ? (std::filesystem::create_directories(folder_),
                               folder_ / sim::kStateFileName)
                            : std::filesystem::path()),
        selector_{0x258A, 0x002A, 1, 2},
        backend_(keyboard_, selector_),
        gate_(hid::MakeNamedDeviceGate()),
        device_(backend_, *gate_),
        link_{device_, clock_} {
    device_.Open(selector_);
  }
  ~SimulatedSetup() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SimulatedSetup(const SimulatedSetup&) = delete;
  SimulatedSetup& operator=(const SimulatedSetup&) = delete;

  protocol::Link& link() { return link_; }
  PauseCountingClock& clock() { return clock_; }
  hid::DeviceGate& gate() { return *gate_; }

 private:
  std::filesystem::path folder_;
  sim::SimulatedKeyboard keyboard_;
  hid::DeviceSelector selector_;
  sim::SimulatedHidBackend backend_;
  std::unique_ptr<hid::DeviceGate> gate_;
  hid::HidDevice device_;
  PauseCountingClock clock_;
  protocol::Link link_;
};

// Runs `sequence` once per iteration, holding the device gate as the program holds it for a
// whole command sequence, and reports its overhead over the pauses it made.
template <typename Sequence>
void MeasureOverPauses(benchmark::State& state, Sequence sequence) {
  SimulatedSetup setup(state.range(0) == 1);
  double wallMs = 0;
  double pausesMs = 0;
  for (auto _ : state) {
    setup.clock().Reset();
    const auto start = std::chrono::steady_clock::now();
    {
      const hid::GateHold hold(setup.gate());
      sequence(setup.link());
    }
    const auto wall = std::chrono::steady_clock::now() - start;
    wallMs += std::chrono::duration<double, std::milli>(wall).count();
    pausesMs += static_cast<double>(setup.clock().asked().count());
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["pauses_ms"] = pausesMs / iterations;
  state.counters["wall_ms"] = wallMs / iterations;
  state.counters["overhead_ms"] = (wallMs - pausesMs) / iterations;
  state.counters["overhead_pct"] = pausesMs > 0 ? 100.0 * (wallMs - pausesMs) / pausesMs : 0.0;
}

protocol::SelectedKeys KeyA() {
  return protocol::SelectedKeys{{0x04, "A"}};
}

void BM_MacroAssignment(benchmark::State& state) {
  MeasureOverPauses(state, [](protocol::Link& link) {
    protocol::KeyboardState keyboard;
    keyboard.slotsWhole = true;
    protocol::KeyAssignmentRecord record;
    record.SetRepeatCount(1);
    for (std::size_t i = 0; i < protocol::KeyAssignmentRecord::kMaxEvents; ++i) {
      record.SetEvent(i, protocol::MakeKeyEvent(0x04, (i % 2) != 0, 100));
    }
    protocol::ApplyKeyAssignment(link, keyboard, 0, record, KeyA());
  });
}
BENCHMARK(BM_MacroAssignment)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Remap(benchmark::State& state) {
  MeasureOverPauses(state, [](protocol::Link& link) {
    protocol::KeyboardState keyboard;
    keyboard.slotsWhole = true;
    protocol::KeyAssignmentRecord record;
    record.SetKeyCode(0x05);
    protocol::ApplyKeyAssignment(link, keyboard, 0, record, KeyA());
  });
}
BENCHMARK(BM_Remap)->Arg(1)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectProfileAndReadSlots(benchmark::State& state) {
  MeasureOverPauses(state, [](protocol::Link& link) {
    protocol::SelectProfile(link, 1);
    benchmark::DoNotOptimize(protocol::ReadKeySlots(link));
  });
}
BENCHMARK(BM_SelectProfileAndReadSlots)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Lighting(benchmark::State& state) {
  MeasureOverPauses(state, [](protocol::Link& link) {
    protocol::LightingTable table;
    protocol::SendLighting(link, 3, table);
  });
}
BENCHMARK(BM_Lighting)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FactoryRestore(benchmark::State& state) {
  MeasureOverPauses(state, [](protocol::Link& link) {
    protocol::KeyboardState keyboard;
    protocol::RestoreFactory(link, keyboard, nullptr);
  });
}
BENCHMARK(BM_FactoryRestore)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

using Half = protocol::KeySlotTable::Half;

// A keyboard that takes every frame and answers every read with zeros: the pauses of a sequence
// do not depend on the keyboard's answers.
class AcceptingTransport : public hid::Transport {
 public:
  bool SetFeature(const hid::Report& /*report*/) override { return true; }
  bool GetFeature(hid::Report& /*report*/) override { return true; }
};

// The pauses of the work of `goal` done once: each profile of `read` selected and read, each slot
// of the goal put in place with its own frames, pauses and read-back, each profile of `checked`
// selected and read again.
std::chrono::milliseconds PausesOnce(const std::vector<int>& read,
                                     const connection::RestoreGoal& goal,
                                     const std::vector<int>& checked) {
  AcceptingTransport transport;
  protocol::VirtualClock clock;
  protocol::Link link{transport, clock};
  protocol::KeyboardState keyboard;
  for (const int profileIndex : read) {
    keyboard.profileIndex = profileIndex;
    protocol::SelectAndReadProfile(link, keyboard);
  }
  for (int profileIndex = 0; profileIndex < keymap::kProfileCount; ++profileIndex) {
    for (const Half half : {Half::kMacro, Half::kRemap}) {
      for (std::size_t slot = 0; slot < protocol::KeySlotTable::kSlotsPerHalf; ++slot) {
        if (const auto& entry = goal.map.Profile(profileIndex).At(half, slot)) {
          keyboard.profileIndex = profileIndex;
          keyboard.slotsWhole = true;
          protocol::PlaceKeyAssignment(link, keyboard, half, slot, entry->keyCode,
                                       entry->content.Record());
        }
      }
    }
  }
  for (const int profileIndex : checked) {
    keyboard.profileIndex = profileIndex;
    protocol::SelectAndReadProfile(link, keyboard);
  }
  return clock.totalPause();
}

// Fills `macros` macro slots and `remaps` remap slots of profile `profileIndex` of `goal`: F1 on
// plays a macro of 20 events, A on sends another key.
void FillProfile(connection::RestoreGoal& goal, int profileIndex, std::size_t macros,
                 std::size_t remaps) {
  goal.profiles[static_cast<std::size_t>(profileIndex)] = true;
  for (std::size_t slot = 0; slot < macros; ++slot) {
    keymap::KeyContent macro;
    macro.kind = keymap::ContentKind::kMacro;
    macro.name = "Macro " + std::to_string(slot + 1);
    macro.repeat = static_cast<std::uint8_t>(profileIndex + 1);
    for (std::size_t event = 0; event < 20; ++event) {
      macro.events.push_back(protocol::MakeKeyEvent(static_cast<std::uint8_t>(0x04 + event / 2),
                                                    (event % 2) != 0, 30));
    }
    goal.map.Record(profileIndex, Half::kMacro, slot, static_cast<std::uint8_t>(0x3A + slot),
                    macro);
  }
  for (std::size_t slot = 0; slot < remaps; ++slot) {
    keymap::KeyContent remap;
    remap.kind = keymap::ContentKind::kSingleKey;
    remap.target = static_cast<std::uint8_t>(0x1E + slot);
    goal.map.Record(profileIndex, Half::kRemap, slot, static_cast<std::uint8_t>(0x04 + slot),
                    remap);
  }
}

// The connection as keyloomctl --simulate makes it, with the real clock: the simulated keyboard's
// state and the key map in the data folder (argument 1) or in memory (argument 0).
class ConnectionSetup {
 public:
  explicit ConnectionSetup(bool dataFolder)
      : folder_(std::filesystem::temp_directory_path() /
                ("keyloom-bench-connection-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    connection::KeyboardConnection::Settings settings;
    settings.simulate = true;
    if (dataFolder) {
      settings.dataDir = folder_;
    }
    settings.selector = {0x258A, 0x002A, 1, 2};
    settings.clock = &clock_;
    connection_ = std::make_unique<connection::KeyboardConnection>(std::move(settings));
    connection_->Open();
  }
  ~ConnectionSetup() {
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ConnectionSetup(const ConnectionSetup&) = delete;
  ConnectionSetup& operator=(const ConnectionSetup&) = delete;

  connection::KeyboardConnection& connection() { return *connection_; }
  PauseCountingClock& clock() { return clock_; }

 private:
  std::filesystem::path folder_;
  PauseCountingClock clock_;
  std::unique_ptr<connection::KeyboardConnection> connection_;
};

// Runs `prepare` (not timed) and `work` once per iteration, and reports the wall time beside the
// pauses asked for and the pauses of the work done once. `work` answers whether every change
// arrived.
template <typename Prepare, typename Work>
void MeasureOverWorkOnce(benchmark::State& state, ConnectionSetup& setup,
                         std::chrono::milliseconds once, Prepare prepare, Work work) {
  double wallMs = 0;
  double pausesMs = 0;
  for (auto _ : state) {
    prepare();
    setup.clock().Reset();
    const auto start = std::chrono::steady_clock::now();
    const bool done = work();
    const auto wall = std::chrono::steady_clock::now() - start;
    if (!done) {
      state.SkipWithError("a change did not arrive");
      return;
    }
    wallMs += std::chrono::duration<double, std::milli>(wall).count();
    pausesMs += static_cast<double>(setup.clock().asked().count());
  }
  const auto iterations = static_cast<double>(state.iterations());
  const auto onceMs = static_cast<double>(once.count());
  state.counters["once_ms"] = onceMs;
  state.counters["pauses_ms"] = pausesMs / iterations;
  state.counters["wall_ms"] = wallMs / iterations;
  state.counters["ratio"] = wallMs / iterations / onceMs;
}

// A backup of 18 macros and 18 remaps over the three profiles, restored onto a keyboard that
// holds none of them.
void BM_RestoreWholeBackup(benchmark::State& state) {
  ConnectionSetup setup(state.range(0) == 1);
  connection::RestoreGoal goal;
  for (int profileIndex = 0; profileIndex < keymap::kProfileCount; ++profileIndex) {
    FillProfile(goal, profileIndex, 6, 6);
  }
  goal.finalProfile = 0;
  const std::vector<int> profiles{0, 1, 2};
  const std::vector<int> checked{1, 2, 0};
  sim::SimulatedKeyboard& keyboard = *setup.connection().Simulator();
  MeasureOverWorkOnce(
      state, setup, PausesOnce(profiles, goal, checked),
      [&keyboard] { keyboard.SetState(sim::SimulatedKeyboardState{}); },
      [&] {
        const connection::RestoreReport report = connection::Restore(setup.connection(), goal, {});
        return report.outcome == connection::RestoreReport::Outcome::kDone && report.sent == 36;
      });
}
BENCHMARK(BM_RestoreWholeBackup)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Profile 1, holding 12 macros and 12 remaps, copied to profile 3, which holds none, as
// keyloomctl copy-profile does: profile 1 read, then the restore of its goal.
void BM_CopyFullProfile(benchmark::State& state) {
  ConnectionSetup setup(state.range(0) == 1);
  connection::RestoreGoal source;
  FillProfile(source, 0, 12, 12);
  if (connection::Restore(setup.connection(), source, {}).outcome !=
      connection::RestoreReport::Outcome::kDone) {
    state.SkipWithError("profile 1 could not be filled");
    return;
  }
  const connection::RestoreGoal copy = connection::CopyProfileGoal(source.map.Profile(0), 2);
  sim::SimulatedKeyboard& keyboard = *setup.connection().Simulator();
  MeasureOverWorkOnce(
      state, setup, PausesOnce({0, 2}, copy, {2}),
      [&keyboard] {
        sim::SimulatedKeyboardState held = keyboard.CurrentState();
        held.profiles[2] = {};
        keyboard.SetState(held);
      },
      [&] {
        connection::KeyboardConnection& connection = setup.connection();
        const protocol::SlotRead read = connection.SelectProfile(0);
        const connection::RestoreReport report = connection::Restore(
            connection, connection::CopyProfileGoal(connection.KeyMap().Holding(0, read.slots), 2),
            {});
        return report.outcome == connection::RestoreReport::Outcome::kDone && report.sent == 24;
      });
}
BENCHMARK(BM_CopyFullProfile)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FindHidInterfaces(benchmark::State& state) {
  const hid::DeviceSelector everything{0, 0, -1, -1};
  for (auto _ : state) {
    benchmark::DoNotOptimize(hid::FindHidInterfaces(everything));
  }
}
BENCHMARK(BM_FindHidInterfaces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
