#include <QAbstractEventDispatcher>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "MainWindowFixture.h"
#include "app/AutoProfileDialog.h"
#include "app/DataFolderWatch.h"
#include "app/Language.h"
#include "cli/CommandLine.h"
#include "controls/CoordButtonImage.h"
#include "macro/AssignmentStore.h"
#include "protocol/VirtualClock.h"
#include "storage/UserFiles.h"
#include "ui/host/SHostDialog.h"
#include "ui/widgets/SComboBox.h"
#include "ui/widgets/SEdit.h"
#include "ui/widgets/SListView.h"

// The watch of the user's data folder tells of the files that change there, and the window follows
// what keyloomctl changes of the user's files while it runs: the key map (the keys, the profile,
// the lighting), the macro library and the rules of profiles that follow the application. It
// tells of its own changes once.
namespace keyloom::app {
namespace {

constexpr std::uint8_t kF5 = 0x3E;

constexpr char kConfig[] = R"(<?xml version="1.0" encoding="utf-8"?>
<local language="en"/>
<usb vid="258a" pid="002A" interface="1" subdevice="-1"/>
)";
const hid::DeviceSelector kSelector{0x258A, 0x002A, 1, -1};

// The timers that `object` and its children have running.
int RunningTimers(QObject& object) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  auto timers = static_cast<int>(dispatcher->registeredTimers(&object).size());
  for (QObject* child : object.findChildren<QObject*>()) {
    timers += static_cast<int>(dispatcher->registeredTimers(child).size());
  }
  return timers;
}

// Long enough for a change to settle.
constexpr int kSettled = static_cast<int>(DataFolderWatch::kSettleTime.count()) * 4;

}  // namespace

class DataFolderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QVERIFY(macro::AssignmentStore::SetGlobalFolder(DataDir())); }

  void init() {
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
    macro::test::WriteFile(DataDir() / "config.xml", kConfig);
    QCOMPARE(RunKeyloomctl({"macros", "add", "Copy", "C"}), 0);
  }

  void cleanup() { macro::test::DeleteDestroyedControls(); }

  // Each change of a file is told once it has settled, once, to its file's listeners only, and
  // as the file's watch is taken up again after a save renamed another file over it; no timer
  // runs while nothing changes.
  void theWatchTellsOfEachChangeOfItsFile() {
    const std::filesystem::path file = DataDir() / "watched.xml";
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"created", [&] { std::ofstream(file) << "one"; }},
        {"saved", [&] { QVERIFY(storage::WriteFileAtomically(file, "two").ok()); }},
        {"saved again", [&] { QVERIFY(storage::WriteFileAtomically(file, "three").ok()); }},
        {"written in place", [&] { std::ofstream(file, std::ios::app) << "four"; }},
        {"removed", [&] { std::filesystem::remove(file); }},
    };
    DataFolderWatch watch(DataDir());
    int told = 0;
    int otherTold = 0;
    DataFolderWatch::Subscription subscription = watch.Subscribe("watched.xml", [&] { ++told; });
    const DataFolderWatch::Subscription other = watch.Subscribe("other.xml", [&] { ++otherTold; });
    QCOMPARE(RunningTimers(watch), 0);
    for (int step = 0; step < static_cast<int>(steps.size()); ++step) {
      const auto& [what, change] = steps[static_cast<std::size_t>(step)];
      change();
      QTRY_VERIFY2(told == step + 1, what);
      QTest::qWait(kSettled);
      QVERIFY2(told == step + 1 && RunningTimers(watch) == 0, what);
    }
    subscription.Reset();
    std::ofstream(file) << "five";
    QTest::qWait(kSettled);
    QCOMPARE(told, static_cast<int>(steps.size()));
    QCOMPARE(otherTold, 0);
  }

  // What keyloomctl changes while the window runs shows in the window: on the picture, in the
  // keys' tooltips and the list of assignments, in the profile list and the lighting card.
  void theWindowShowsWhatKeyloomctlChanged() {
    const auto app = test::MakeApplication(QLatin1String(kEnglishTranslator));
    test::MainWindowUnderTest main({.dataDir = DataDir(), .selector = kSelector});
    main.window().FollowDataFolder(DataDir());
    CMainDlg& window = main.window();
    const controls::CoordButtonImage& picture = *window.GetKeyboardPicture();
    const auto combo = [&window](const char* name) {
      return window.FindChildByName2<ui::SComboBox>(QLatin1String(name))->GetCurSel();
    };
    const auto listed = [&window] {
      QStringList texts;
      for (const KeyDescription& description : window.Assignments()) {
        texts.append(description.text);
      }
      return texts;
    };
    const QString copyTwice = QString::fromUtf8("F5: macro “Copy”, played 2 times");
    struct Step {
      std::vector<std::string> args;
      std::function<bool()> shown;
    };
    const std::vector<Step> steps = {
        {{"assign", "F5", "--macro", "Copy", "--repeat", "2"},
         [&] {
           return main.CheckedKeys() == std::vector<int>{kF5} &&
                  picture.ButtonTip(kF5) == copyTwice && listed() == QStringList{copyTwice};
         }},
        {{"macros", "edit", "Copy", "--set-delay", "0", "50"},
         [&] { return picture.IsButtonFlagged(kF5); }},
        {{"clear", "F5"}, [&] { return main.CheckedKeys().empty() && listed().isEmpty(); }},
        {{"profile", "3"}, [&] { return combo("cmb_profile") == 2; }},
        {{"light", "breathing", "--brightness", "2", "--colour", "5"},
         [&] {
           const auto& sent = window.Connection().KeyMap().Lighting(4);
           return combo("cmb_led_mode") == 4 && sent &&
                  window.Connection().State().lighting[4] == *sent;
         }},
    };
    for (const Step& step : steps) {
      QCOMPARE(RunKeyloomctl(step.args), 0);
      QTRY_VERIFY2(step.shown(), step.args.front().c_str());
    }
  }

  // A change made in the window is told once: its own save of the key map is not taken again,
  // and nothing more is sent for it.
  void theWindowTellsOfItsOwnChangeOnce() {
    const auto app = test::MakeApplication(QLatin1String(kEnglishTranslator));
    test::MainWindowUnderTest main({.dataDir = DataDir(), .selector = kSelector});
    main.window().FollowDataFolder(DataDir());
    connection::KeyboardConnection& keyboard = main.window().Connection();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"profile", [&] { main.window().ShowProfile(1); }},
        {"lighting",
         [&] {
           main.window()
               .FindChildByName2<ui::SComboBox>(QStringLiteral("cmb_led_mode"))
               ->SetCurSel(3, true);
         }},
        {"assignment",
         [&] {
           keymap::KeyContent remap;
           remap.kind = keymap::ContentKind::kSingleKey;
           remap.target = 0x05;
           keyboard.Assign(1, 1, remap, {{kF5, "F5"}});
         }},
    };
    for (const auto& [what, change] : changes) {
      int told = 0;
      const connection::KeyboardConnection::Subscription subscription = keyboard.Subscribe(
          [&told](const connection::KeyboardConnection::StateChange&) { ++told; });
      change();
      (void)main.TakeTrace();
      QTest::qWait(kSettled);
      QVERIFY2(told == 1, what);
      QVERIFY2(main.TakeTrace().empty(), what);
    }
  }

  // An open key assignment dialog shows the groups of the library as keyloomctl changed them, an
  // open rules page the rules, the class typed there but not yet added kept.
  void anOpenDialogFollowsItsFile() {
    const auto app = test::MakeApplication(QLatin1String(kEnglishTranslator));
    test::MainWindowUnderTest main({.dataDir = DataDir(), .selector = kSelector});
    main.window().SetAutoProfileEnvironment({DataDir() / "autoprofile.xml", {}, std::nullopt});
    main.window().FollowDataFolder(DataDir());
    QCOMPARE(RowsWhileOpen([&] { main.window().OpenKeyDialog(kF5); }, "macro_group",
                           {"macros", "add", "Paste"}),
             2);
    QCOMPARE(RowsWhileOpen([&] { main.window().ShowAutoProfileRules(); }, "lst_rules",
                           {"auto-profile", "add", "--class", "steam", "--profile", "2"}),
             1);
  }

 private:
  [[nodiscard]] std::filesystem::path DataDir() const {
    return std::filesystem::path(scratch_.path().toStdString()) / "data";
  }

  // keyloomctl --simulate on the window's data folder, with pauses that take no time.
  int RunKeyloomctl(std::vector<std::string> args) {
    args.insert(args.begin(), {"--simulate", "--config", (DataDir() / "config.xml").string(),
                               "--data-dir", DataDir().string()});
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    protocol::VirtualClock clock;
    cli::Console console{in, out, err, false, &clock, nullptr};
    const int status = cli::Run(args, console);
    if (status != 0) {
      qWarning("keyloomctl: %s", err.str().c_str());
    }
    return status;
  }

  // The rows of the list `list` of the dialog that `open` opens, once keyloomctl ran `args`
  // (with a class typed into the rules page's edit, which stays).
  int RowsWhileOpen(const std::function<void()>& open, const char* list,
                    const std::vector<std::string>& args) {
    int rows = -1;
    const ui::SHostDialog::ExecHook previous =
        ui::SHostDialog::SetExecHook([&](ui::SHostDialog& dialog) {
          const auto& shown = macro::test::Control<ui::SListView>(dialog, QLatin1String(list));
          const int before = shown.GetRowCount();
          auto* edit =
              dynamic_cast<ui::SEdit*>(dialog.FindChildByName(QStringLiteral("edit_rule_class")));
          if (edit != nullptr) {
            edit->SetText(QStringLiteral("Firefox"));
          }
          if (RunKeyloomctl(args) == 0) {
            (void)QTest::qWaitFor([&] { return shown.GetRowCount() != before; });
          }
          rows = edit == nullptr || edit->GetText() == QStringLiteral("Firefox")
                     ? shown.GetRowCount()
                     : -1;
          macro::test::Click(macro::test::Control(dialog, QStringLiteral("btnCancel")));
        });
    open();
    ui::SHostDialog::SetExecHook(previous);
    return rows;
  }

  QTemporaryDir scratch_;
};

}  // namespace keyloom::app

QTEST_MAIN(keyloom::app::DataFolderTest)
#include "DataFolderTest.moc"
