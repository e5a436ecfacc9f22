// ov_e2e_shot FILE: writes a picture of the whole X display the end-to-end tests run on, in the
// format the file's extension names: PNG for a person to look at after the run, PPM for a script
// that reads pixels.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    // The picture is of the display the programs under test show on, never of an offscreen one.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ov_e2e_shot FILE.png|FILE.ppm\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "ov_e2e_shot: no picture of the display written to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
