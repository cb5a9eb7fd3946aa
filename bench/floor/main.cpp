// The floor for the benchmark: the least a Qt window that shows a line of
// text can cost. Nothing in it may be left out without drawing no text.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Zadarid do Trelk'a"));
    label.setWindowTitle(QStringLiteral("floor"));
    // Kept clear of the measured program's window, which opens centred.
    label.move(0, 0);
    label.show();
    return QApplication::exec();
}
