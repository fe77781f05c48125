// Prints the locale Qt takes from the environment it was started in: the one
// the client picks its language from.
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", QLocale().name().toUtf8().constData());
    return 0;
}
