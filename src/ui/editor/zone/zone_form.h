#pragma once
// The zone editors: TfmZone, the common base with the occupancy and fresh-air inputs and the
// envelope toolbar, and TfmZoneOther, the unheated zone's editor with its volume, floor area and
// the January temperature the zone reaches.
#include "ui/editor/container_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace calv::ui {

class TfmZone : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmZone(TEditorContext &context, QWidget *parent = nullptr);

    void UpdateDependent() override;

    QWidget *ts__General;
    TNumericField *enEl_Cons, *enPeople, *enOcc_People;
    QGroupBox *gb__AirRenewWithExt;
    QButtonGroup *grAir_Change;
    QRadioButton *rb__Air_Change1, *rb__Air_Change2;
    TNumericField *enSAir_Change_Day, *enSAir_Change_Night, *enSAir_Change_Min, *enSAir_Change_Mean;
    QLabel *la__El_Cons, *la__People, *la__Occ_People, *la__SAir_Change_Day, *la__SAir_Change_Night,
        *la__SAir_Change_Min, *la__SAir_Change_Mean;
    // Unit labels of the rows above.
    QLabel *laUnitEl_Cons, *laUnitPeople, *laUnitOcc_People, *laUnitSAir_Change_Day,
        *laUnitSAir_Change_Night, *laUnitSAir_Change_Min, *laUnitSAir_Change_Mean;

protected:
    void DefineToolbars() override;
    // The rows of the General page: label, input, unit.
    QGridLayout *GeneralGrid() const { return m_general; }
    QGridLayout *AirGrid() const { return m_air; }
    // Appends a row to the grid; returns the row.
    static int AddRow(QGridLayout &grid, QLabel *label, QWidget *input, QLabel *unit);

private:
    QGridLayout *m_general;
    QGridLayout *m_air;
};

class TfmZoneOther : public TfmZone {
    Q_OBJECT
public:
    explicit TfmZoneOther(TEditorContext &context, QWidget *parent = nullptr);

    void UpdateDependent() override;

    TNumericField *enVolume_net, *enArea_B, *enTint;
};

// The page of the tab widget showing the widget, under its French caption.
QWidget *AddPage(QTabWidget &pages, const char *name, const char *caption);

} // namespace calv::ui
