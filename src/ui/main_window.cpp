#include "ui/main_window.h"

namespace calv::ui {

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Calvane"));
    resize(1024, 720);
}

} // namespace calv::ui
