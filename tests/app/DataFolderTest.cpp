#include <QAbstractEventDispatcher>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/DataFolderWatch.h"
#include "storage/UserFiles.h"

// The watch of the user's data folder tells of the files that change there.
namespace keyloom::app {
namespace {

constexpr char kLibrary[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<group>\n"
    "\t<items name=\"Copy\">\n"
    "\t\t<item code=\"224\" name=\"Ctrl Left\" state=\"0\" delay=\"35\" />\n"
    "\t\t<item code=\"6\" name=\"C\" state=\"0\" delay=\"60\" />\n"
    "\t\t<item code=\"6\" name=\"C\" state=\"1\" delay=\"20\" />\n"
    "\t\t<item code=\"224\" name=\"Ctrl Left\" state=\"1\" delay=\"0\" />\n"
    "\t</items>\n</group>\n";

// The timers that `object` and its children have running.
int RunningTimers(QObject& object) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  auto timers = static_cast<int>(dispatcher->registeredTimers(&object).size());
  for (QObject* child : object.findChildren<QObject*>()) {
    timers += static_cast<int>(dispatcher->registeredTimers(child).size());
  }
  return timers;
}

}  // namespace

class DataFolderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
  }

  // Each change of a file is told once it has settled, once, to its file's listeners only, and
  // as the file's watch is taken up again after a save renamed another file over it.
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
    for (int step = 0; step < static_cast<int>(steps.size()); ++step) {
      const auto& [what, change] = steps[static_cast<std::size_t>(step)];
      change();
      QTRY_VERIFY2(told == step + 1, what);
      QTest::qWait(static_cast<int>(DataFolderWatch::kSettleTime.count()) * 3);
      QVERIFY2(told == step + 1, what);
    }
    subscription.Reset();
    std::ofstream(file) << "five";
    QTest::qWait(static_cast<int>(DataFolderWatch::kSettleTime.count()) * 3);
    QCOMPARE(told, static_cast<int>(steps.size()));
    QCOMPARE(otherTold, 0);
  }

  // While nothing changes the watch runs no timer; after a change only until it settled.
  void theWatchRunsNoTimerWhileNothingChanges() {
    DataFolderWatch watch(DataDir());
    int told = 0;
    const DataFolderWatch::Subscription subscription =
        watch.Subscribe("macro.xml", [&told] { ++told; });
    QCOMPARE(RunningTimers(watch), 0);
    QVERIFY(storage::WriteFileAtomically(DataDir() / "macro.xml", kLibrary).ok());
    QTRY_COMPARE(told, 1);
    QCOMPARE(RunningTimers(watch), 0);
  }

 private:
  [[nodiscard]] std::filesystem::path DataDir() const {
    return std::filesystem::path(scratch_.path().toStdString()) / "data";
  }

  QTemporaryDir scratch_;
};

}  // namespace keyloom::app

QTEST_MAIN(keyloom::app::DataFolderTest)
#include "DataFolderTest.moc"
