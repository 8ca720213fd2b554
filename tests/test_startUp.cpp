// Start-up as the program takes it (app/program.h), under the user's decimal
// separator that ctest gives: the numbers the window prints, the application's
// icon and desktop name, and the message loop.
#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "app/program.h"
#include "mainUnit/mainUnit.h"
#include "platform/target.h"
#include "tests/formDriver.h"

using namespace formDriver;

class TestStartUp : public QObject {
  Q_OBJECT

 public:
  explicit TestStartUp(zelvik::Program& program) : program_(program) {}

 private:
  zelvik::Program& program_;

  // The main window that start-up showed.
  static TForm1* Form() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (TForm1* form = qobject_cast<TForm1*>(window)) return form;
    return nullptr;
  }

 private slots:
  // A GO run in that window writes every number with the user's separator,
  // read at start-up: no test code sets it here.
  void numbersFollowTheUser() {
    const QString separator = qEnvironmentVariable("ZELVIK_TEST_SEPARATOR", ".");
    QCOMPARE(QString::fromStdString(rtl::DecimalSeparator()), separator);

    TForm1* form = Form();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(ShowActive(*form));
    TypeOrder(OrderBox(*form), "2");
    Click(*form, "btGo");

    const QString sep = QRegularExpression::escape(separator);
    const QRegularExpression row("^(-?\\d+" + sep + "\\d\\d\\t){2}$");
    const QRegularExpression determinant("^Determinant of Matrix using (Korvane|ASM) is -?\\d+" + sep + "\\d\\.$");
    const QRegularExpression elapsed("^Elapsed time: \\d+" + sep + "\\d{3} miliseconds\\.$");
    const QStringList lines = PaneLines(*form);
    QCOMPARE(lines.size(), 1 + 2 + 7);
    for (int i : {3, 4}) QVERIFY2(row.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    for (int i : {6, 8}) QVERIFY2(determinant.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    for (int i : {7, 9}) QVERIFY2(elapsed.match(lines[i]).hasMatch(), qPrintable(lines[i]));
  }

  void applicationIdentity() {
    QCOMPARE(QApplication::windowIcon().availableSizes().size(), 6);
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(zelvik::kProgramName));
  }

  // Last: the message loop runs until the window is closed.
  void runsUntilTheWindowCloses() {
    TForm1* form = Form();
    QVERIFY(form);
    QVERIFY(form->isVisible());  // else closing it would not end the loop
    QTimer::singleShot(0, form, &QWidget::close);
    QCOMPARE(program_.Run(), 0);
    QVERIFY(!form->isVisible());
  }
};

// The program's own start-up instead of QTEST_MAIN's application.
int main(int argc, char* argv[]) {
  zelvik::Program program(argc, argv);
  TestStartUp test(program);
  return QTest::qExec(&test, argc, argv);
}

#include "test_startUp.moc"
