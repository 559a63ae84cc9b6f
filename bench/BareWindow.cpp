// A bare Qt window, for the change benchmark's scale of start-up: the application made, one
// empty window shown, and the program ended as soon as its event loop runs.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 240);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
