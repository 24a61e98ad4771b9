#pragma once
#include <QMainWindow>

namespace calv::ui {

// The program's main window.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);
};

} // namespace calv::ui
