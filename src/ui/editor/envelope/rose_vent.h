#pragma once
// The compass picker: a rose with eight arrows; a click on an arrow chooses its direction and
// closes, a click anywhere else closes and leaves the direction as it was given.
//
//   TfmRoseVent rose(parent);
//   rose.SetDirection(int(std::lround(orientation)));
//   rose.exec();
//   orientation = rose.Direction();   // written back in every case
#include <QDialog>

#include <array>

class QLabel;
class QToolButton;

namespace calv::ui {

class TfmRoseVent : public QDialog {
    Q_OBJECT
public:
    explicit TfmRoseVent(QWidget *parent = nullptr);

    int Direction() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }

    // The arrow of a multiple of 45 degrees (0 to 315).
    QToolButton *Arrow(int direction) const;
    QLabel *Image1;

    static constexpr int FormWidth = 265;
    static constexpr int FormHeight = 270;

protected:
    void mousePressEvent(class QMouseEvent *event) override;

private:
    int m_direction = 0;
    std::array<QToolButton *, 8> m_arrows{};
};

} // namespace calv::ui
