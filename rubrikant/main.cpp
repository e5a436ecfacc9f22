// Rubrikant start-up: the application object and an empty MDI main window.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Rubrikant");

    QMainWindow mainWindow;
    mainWindow.setWindowTitle("Rubrikant");
    mainWindow.setCentralWidget(new QMdiArea(&mainWindow));
    mainWindow.resize(1024, 700);
    mainWindow.show();
    return app.exec();
}
