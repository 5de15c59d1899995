// Another program holds the keyboard while the window is asked to change the profile: the window
// repaints, answers queued calls and drops clicks while it waits, says why it waits, and makes
// the change once the other program is done, with the frames of the same change made without the
// wait.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "MainWindowFixture.h"
#include "app/Language.h"
#include "app/ResponsiveClock.h"
#include "hid/NamedDeviceGate_linux.h"
#include "ui/host/SHostDialog.h"
#include "ui/host/SMessageBox.h"

namespace keyloom::app {
namespace {

using test::MainWindowUnderTest;

constexpr int kHeldMs = 1500;

// Counts the paint events of every widget for `forMs` from now.
class PaintsFor : public QObject {
 public:
  explicit PaintsFor(qint64 forMs) : forMs_(forMs) {
    since_.start();
    qApp->installEventFilter(this);
  }
  ~PaintsFor() override { qApp->removeEventFilter(this); }
  [[nodiscard]] int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && since_.elapsed() < forMs_) {
      ++count_;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer since_;
  qint64 forMs_;
  int count_ = 0;
};

}  // namespace

class GateWaitTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aChangeWaitsForAnotherProgramWithTheWindowAlive() {
    const auto app = test::MakeApplication(QLatin1String(kEnglishTranslator));
    QTemporaryDir lockFolder;
    QVERIFY(lockFolder.isValid());
    const auto gate =
        hid::MakeNamedDeviceGate(hid::kDeviceGateName, lockFolder.path().toStdString());
    ResponsiveClock clock;
    MainWindowUnderTest::Options options;
    options.clock = &clock;
    options.gate = gate.get();
    MainWindowUnderTest main(options);
    QVERIFY(main.ShowAndWait());
    QTRY_VERIFY(!clock.Busy());
    (void)main.TakeTrace();

    main.window().ShowProfile(1);
    const test::TraceLines unhindered = main.TakeTrace();
    QTRY_VERIFY(!clock.Busy());
    main.window().ShowProfile(0);
    QTRY_VERIFY(!clock.Busy());
    (void)main.TakeTrace();

    // flock(1) holds the gate's lock file as any other program that uses the keyboard does.
    QProcess holder;
    holder.start(
        QStringLiteral("flock"),
        {QStringLiteral("-x"), lockFolder.filePath(QStringLiteral("HidDevice.lock")),
         QStringLiteral("-c"), QStringLiteral("echo held; exec sleep %1").arg(kHeldMs / 1000.0)});
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));

    int dialogs = 0;
    const ui::SHostDialog::ExecHook previous =
        ui::SHostDialog::SetExecHook([&dialogs](ui::SHostDialog& dialog) {
          ++dialogs;
          dialog.EndDialog(ui::SMessageBox::kIdCancel);
        });
    // Well within the other program's hold.
    PaintsFor paints(kHeldMs * 3 / 4);
    QTimer repaint;
    connect(&repaint, &QTimer::timeout, &main.window(), qOverload<>(&QWidget::update));
    repaint.start(20);
    QStringList toldWhileWaiting;
    QTimer::singleShot(kHeldMs / 2, this, [&] {
      toldWhileWaiting = main.Messages();
      QVERIFY(main.Click("btn_restore_factory"));
    });
    QElapsedTimer waited;
    waited.start();
    main.window().ShowProfile(1);
    const qint64 waitedMs = waited.elapsed();
    repaint.stop();
    QTRY_VERIFY(!clock.Busy());
    ui::SHostDialog::SetExecHook(previous);
    holder.waitForFinished();

    QCOMPARE(main.TakeTrace(), unhindered);
    QVERIFY2(waitedMs >= kHeldMs / 2, qPrintable(QString::number(waitedMs)));
    QVERIFY2(paints.Count() >= 10, qPrintable(QString::number(paints.Count())));
    QCOMPARE(dialogs, 0);
    QVERIFY(toldWhileWaiting.contains(Translated(CMainDlg::kKeyboardInUseText)));
    QVERIFY(!main.Messages().contains(Translated(CMainDlg::kKeyboardInUseText)));
    QCOMPARE(main.window().Connection().State().profileIndex, 1);
  }
};

}  // namespace keyloom::app

QTEST_MAIN(keyloom::app::GateWaitTest)

#include "GateWaitTest_linux.moc"
