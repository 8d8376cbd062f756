#include "Calculators.h"
#include "CalculatorWindow.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

using namespace WindowDriver;

namespace {

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

}  // namespace

// A million refresh ticks with random changes between them: nothing in the
// tick may grow. SOAK_TICKS overrides the count.
class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void residentMemoryStaysFlat()
    {
        const int ticks = qEnvironmentVariableIsSet("SOAK_TICKS") ? qEnvironmentVariableIntValue("SOAK_TICKS") : 1000000;
        CalculatorWindow window(DefinitionNamed(QStringLiteral("tolvane")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
        const auto boxes = window.findChildren<QCheckBox*>();
        QRandomGenerator random(20261216);
        const auto run = [&](int count) {
            QTimerEvent tick(timer->timerId());
            for (int i = 0; i < count; ++i) {
                if (i % 64 == 0)
                    boxes.at(random.bounded(boxes.size()))->toggle();
                QCoreApplication::sendEvent(timer, &tick);
            }
        };
        run(20000);  // warm-up: caches and allocator pools settle first
        const qint64 before = ResidentKiB();
        run(ticks);
        const qint64 after = ResidentKiB();
        qInfo("%d ticks: resident %lld KiB before, %lld KiB after", ticks, before, after);
        QCOMPARE(QString::fromStdString(window.Tally().State().Total), TickedSum(window));
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed blocks in quarantine, so resident size
        // grows by design there; its leak check at exit covers this build.
        Q_UNUSED(before);
        Q_UNUSED(after);
#else
        QVERIFY2(after - before < 512, "resident memory grew during the ticks");
#endif
    }
};

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
