#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Calvane"));
    QApplication::setOrganizationName(QStringLiteral("Zorv"));
    calv::ui::TfmMain window;
    window.show();
    return QApplication::exec();
}
