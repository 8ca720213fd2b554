// Where the window opens. The placement rule on a table of screens, and the
// real window on the run's own screen: 1920x1080 offscreen pixels at scale
// factor 1, where the stored place fits, or 2 (960x540), where it does not.
// The run says which in ZELVIK_TEST_WINDOW_PLACE: "stored" or "moved".
#include <QScreen>
#include <QtTest>

#include "components/windowPlace.h"
#include "mainUnit/mainUnit.h"
#include "tests/formDriver.h"

namespace {

const QPoint kStoredPlace(322, 255);

QByteArray Describe(const QRect& rect) {
  return QByteArray::number(rect.x()) + "," + QByteArray::number(rect.y()) + " " + QByteArray::number(rect.width()) +
         "x" + QByteArray::number(rect.height());
}

}  // namespace

class TestWindowPlace : public QObject {
  Q_OBJECT

 private slots:
  void fit_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");

    const QSize frame(837, 438);
    const QRect fullHd(0, 0, 1920, 1080);
    QTest::newRow("fits: stays") << kStoredPlace << frame << fullHd << kStoredPlace;
    QTest::newRow("fits to the last pixel: stays") << QPoint(1083, 642) << frame << fullHd << QPoint(1083, 642);
    QTest::newRow("1 px past the right: x only") << QPoint(1084, 255) << frame << fullHd << QPoint(1083, 255);
    QTest::newRow("past the bottom: y only") << QPoint(322, 700) << frame << fullHd << QPoint(322, 642);
    QTest::newRow("past both (scale 2 on 1920x1080)")
        << kStoredPlace << frame << QRect(0, 0, 960, 540) << QPoint(123, 102);
    QTest::newRow("left of the area") << QPoint(-50, 255) << frame << fullHd << QPoint(0, 255);
    QTest::newRow("above an area below a top panel")
        << QPoint(322, 20) << frame << QRect(0, 40, 1920, 1040) << QPoint(322, 40);
    QTest::newRow("second screen: fits") << QPoint(2000, 100) << frame << QRect(1920, 0, 1280, 1024)
                                         << QPoint(2000, 100);
    QTest::newRow("second screen: past its right")
        << QPoint(2800, 100) << frame << QRect(1920, 0, 1280, 1024) << QPoint(2363, 100);
    QTest::newRow("wider than the area (scale 2 on 1280x1024)")
        << kStoredPlace << frame << QRect(0, 0, 640, 512) << QPoint(0, 74);
    QTest::newRow("larger both ways: area's top-left")
        << kStoredPlace << frame << QRect(100, 50, 640, 360) << QPoint(100, 50);
    QTest::newRow("the area's own size: its top-left")
        << kStoredPlace << QSize(960, 540) << QRect(0, 0, 960, 540) << QPoint(0, 0);
  }
  void fit() {
    QFETCH(QPoint, stored);
    QFETCH(QSize, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(windowPlace::Fit(stored, window, area), place);
  }

  // The frame, as the platform reports it, lies wholly inside the screen's
  // available area: at the stored place when it fits there, else pushed back
  // from the edges it reached past (here the right and the bottom), no further.
  void windowOnScreen() {
    const QByteArray expected = qgetenv("ZELVIK_TEST_WINDOW_PLACE");
    QVERIFY2(expected == "stored" || expected == "moved", "ZELVIK_TEST_WINDOW_PLACE: stored or moved");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, formDriver::kEventWaitMs));

    const QRect frame = form.frameGeometry();
    const QRect area = form.screen()->availableGeometry();
    QVERIFY2(frame != form.geometry(), "the platform reports no frame");
    QVERIFY2(area.contains(frame), Describe(frame) + " outside " + Describe(area));
    if (expected == "stored") {
      QCOMPARE(form.pos(), kStoredPlace);
    } else {
      QVERIFY2(!area.contains(QRect(kStoredPlace, frame.size())), "the stored place fits: this run moves nothing");
      QCOMPARE(frame.bottomRight(), area.bottomRight());
    }
  }
};

QTEST_MAIN(TestWindowPlace)
#include "test_windowPlace.moc"
