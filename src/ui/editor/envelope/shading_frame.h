#pragma once
// The shading page every glazed component's editor embeds: the mode (fixed factor, variable
// between two limits, calculated from the geometry), the inputs of the active mode, a plan and
// a profile of the geometry that follow the values as they are typed, and the calculated
// shaded fraction. The frame knows no element class: its host binds it once to the component's
// seventeen shading properties and two queries.
#include "core/gui/widget_translator.h"
#include "envelope/shading.h"
#include "ui/editor/bindings.h"
#include "ui/editor/envelope/shading_drawing.h"

#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace calv::ui {

class TfmElement;

// A box that paints a drawing made for its size.
class TShadowBox : public QWidget {
public:
    explicit TShadowBox(QWidget *parent) : QWidget(parent) {}
    std::function<TShadingDrawing(int width, int height)> Draw;

protected:
    void paintEvent(class QPaintEvent *event) override;
};

// No Q_OBJECT: it adds no signals, and moc cannot parse the C++20 headers it includes.
class TfrShadow : public QWidget, public gui::ITranslatedFrame {
public:
    explicit TfrShadow(QWidget *parent = nullptr);
    ~TfrShadow() override;

    using TShadeQuery = std::function<long double(const TElement &)>;
    using TPlaneQuery = std::function<bool(const TElement &)>;
    // Once, from the host's SetElement: the host form, the component's shading properties, its
    // calculated (geometric) shaded fraction and whether it lies horizontal.
    void Bind(TfmElement &host, const TShadingProps &props, TShadeQuery calculated,
              TPlaneQuery horizontal);
    // Every input from the element (the host's Updating is set).
    void LoadValues();
    // Page, visibility, enabling and colours; showVariable: the variable mode is offered.
    void UpdateState(bool showVariable);

    TElement *HostElement() const;
    // The geometry as stored in the host's element.
    TShadingGeometry Geometry() const;
    // The input whose dimension is highlighted: the geometry edit that has the focus.
    TShadingInput Highlighted() const;

    // Paints a drawing over white.
    static void Paint(QPainter &painter, const TShadingDrawing &drawing, int width, int height);
    static QImage Picture(const TShadingDrawing &drawing, int width, int height);

    QButtonGroup *grShading;
    QRadioButton *rb__ShadingFix, *rb__ShadingVar, *rb__ShadingCalc;
    TNumericField *enShd_Factor, *enShd_Factor_Min, *enShd_Factor_Max, *enCalculatedShading;
    QLabel *laShd_Factor_Min, *laShd_Factor_Max;
    TNumericField *enShd_LFinLength, *enShd_RFinLength, *enShd_DeltaLFin, *enShd_WinWidth,
        *enShd_DeltaRFin, *enShd_DeltaH, *enShd_OverhangLength, *enShd_WinHeight,
        *enShd_horizonAngle;
    TNumericField *enShd_Hor_s, *enShd_Hor_e, *enShd_Hor_n, *enShd_Hor_w;
    QStackedWidget *pcShadow;
    QWidget *tsShadowCalc, *tsShadowCalcHor, *tsShadowVide;
    TShadowBox *pbTop, *pbProfile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class TRefresh { Host, Plan, Profile, None };
    void Changed(TBinding &binding);
    void ModeClicked(int mode);
    void Repaint(TShadowBox *box, bool notifyHost);

    TfmElement *m_host = nullptr;
    TShadingProps m_props{};
    TShadeQuery m_calculated;
    TPlaneQuery m_horizontal;
    bool m_showVariable = false;
    std::unique_ptr<TBindings> m_bindings;
};

} // namespace calv::ui
