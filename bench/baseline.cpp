// The yardstick for start-up, memory and idle cost: a bare Qt window with
// one line edit rewritten by a 1 ms timer, and nothing else.

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setFixedSize(470, 288);
    QLineEdit line(&window);
    line.setGeometry(8, 264, 457, 19);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &line, [&line] {
        const QString text = QStringLiteral("set baseline \"0\"");
        if (line.text() != text)
            line.setText(text);
    });
    timer.start(1);
    window.show();
    return app.exec();
}
