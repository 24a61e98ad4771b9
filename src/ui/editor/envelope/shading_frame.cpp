/*
 * Lets the user choose how a glazed component is shaded and enter the values for that choice,
 * writing edits straight into the host's element. The constructor only builds widgets; Bind must
 * then tie them to a host and its properties, after which LoadValues fills the inputs and
 * UpdateState picks the page and the enabled fields. An edit arrives in Changed, which stores it,
 * resets the caches and then repaints a box or asks the host to refresh. The two drawing boxes
 * keep no values of their own: when painted, they read the geometry back from the element and the
 * highlight from the keyboard focus. Paint is static, so Picture renders the same shapes into an
 * image.
 */
#include "ui/editor/envelope/shading_frame.h"

#include "core/services.h"
#include "datamodule/datamodule.h"
#include "ui/editor/element_form.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

// The text is read as UTF-8 because captions carry accents and degree signs; the object names are
// plain ASCII, so Latin-1 is enough for them.
QLabel *Caption(QWidget *parent, const char *name, const char *text) {
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// ScaleValue 100 shows a fraction in percent or metres in centimetres.
TNumericField *Edit(QWidget *parent, const char *name, int decimal, long double scale) {
    auto *n = new TNumericField(parent);
    n->setObjectName(QString::fromLatin1(name));
    n->SetValueType(TValueType::vtFloat);
    n->SetDecimal(decimal);
    n->SetValueRange(TValueRange::vrPositiveOrNull);
    n->SetScaleValue(scale);
    n->setMaximumWidth(90);
    return n;
}

// Black has no case of its own and comes out of the default branch.
QColor ColorOf(TShapeColor c) {
    switch (c) {
    case TShapeColor::Red:
        return Qt::red;
    case TShapeColor::DarkGrey:
        return {102, 102, 102};
    default:
        return Qt::black;
    }
}

// A highlighted shape turns red in its fill as well as its outline, except an obstacle, which
// stays light grey. A shape without fill gets no brush, so only its outline shows.
QBrush BrushOf(const TShape &s) {
    const bool red = s.Color == TShapeColor::Red;
    switch (s.Fill) {
    case TShapeFill::Hatched:
        return {red ? QColor(Qt::red) : QColor(128, 0, 0), Qt::DiagCrossPattern};
    case TShapeFill::Glazing:
        return {red ? QColor(Qt::red) : QColor(0, 255, 255)};
    case TShapeFill::Obstacle:
        return {QColor(221, 221, 221)};
    default:
        return Qt::NoBrush;
    }
}

} // namespace

// The drawing is computed anew for the current size at each paint, so a resize needs no extra
// handling and update() is enough to show changed values. A box whose Draw is not set yet is plain
// white.
void TShadowBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (Draw)
        TfrShadow::Paint(painter, Draw(width(), height()), width(), height());
    else
        painter.fillRect(rect(), Qt::white);
}

TfrShadow::TfrShadow(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fr__Shadow"));
    auto *column = new QVBoxLayout(this);

    // Mode.
    auto *modes = new QGridLayout;
    // The button ids are the very values stored in the shading property, which lets ModeClicked
    // write the id it receives without translating it.
    grShading = new QButtonGroup(this);
    rb__ShadingFix = new QRadioButton(QString::fromUtf8("Fixe [%]"), this);
    rb__ShadingFix->setObjectName(QStringLiteral("rb__ShadingFix"));
    rb__ShadingVar = new QRadioButton(
        QString::fromUtf8("Variable mensuellement, avec le climat, entre les limites"), this);
    rb__ShadingVar->setObjectName(QStringLiteral("rb__ShadingVar"));
    rb__ShadingCalc = new QRadioButton(QString::fromUtf8("Calculée [%]"), this);
    rb__ShadingCalc->setObjectName(QStringLiteral("rb__ShadingCalc"));
    grShading->addButton(rb__ShadingFix, ShadingFixed);
    grShading->addButton(rb__ShadingVar, ShadingVariable);
    grShading->addButton(rb__ShadingCalc, ShadingGeometric);
    // idClicked fires on a user's click but not on setChecked, so LoadValues can check a button
    // without writing the mode back to the element.
    connect(grShading, &QButtonGroup::idClicked, this, &TfrShadow::ModeClicked);
    enShd_Factor = Edit(this, "enShd_Factor", -2, 100);
    enShd_Factor_Min = Edit(this, "enShd_Factor_Min", -2, 100);
    enShd_Factor_Max = Edit(this, "enShd_Factor_Max", -2, 100);
    enCalculatedShading = Edit(this, "enCalculatedShading", -2, 100);
    // This field has no binding: LoadValues and UpdateState fill it from the host's query, and
    // nothing typed here would reach the element.
    gui::MarkComputed(*enCalculatedShading);
    laShd_Factor_Min = Caption(this, "la__Shd_Factor_Min", "Minimum [%]");
    laShd_Factor_Max = Caption(this, "la__Shd_Factor_Max", "Maximum [%]");
    modes->addWidget(rb__ShadingFix, 0, 0);
    modes->addWidget(enShd_Factor, 0, 1);
    modes->addWidget(rb__ShadingVar, 1, 0, 1, 4);
    modes->addWidget(laShd_Factor_Min, 2, 0, Qt::AlignRight);
    modes->addWidget(enShd_Factor_Min, 2, 1);
    modes->addWidget(laShd_Factor_Max, 2, 2, Qt::AlignRight);
    modes->addWidget(enShd_Factor_Max, 2, 3);
    modes->addWidget(rb__ShadingCalc, 3, 0);
    modes->addWidget(enCalculatedShading, 3, 1);
    modes->setColumnStretch(4, 1);
    column->addLayout(modes);

    // Holds three pages: the geometry with its drawings, the four horizon angles and an empty one.
    // UpdateState decides which is in front.
    pcShadow = new QStackedWidget(this);
    pcShadow->setObjectName(QStringLiteral("pcShadow"));
    column->addWidget(pcShadow, 1);

    // Geometry with its drawings: plan on the left, profile on the right.
    tsShadowCalc = new QWidget(pcShadow);
    tsShadowCalc->setObjectName(QStringLiteral("tsShadowCalc"));
    pcShadow->addWidget(tsShadowCalc);
    auto *geometry = new QGridLayout(tsShadowCalc);
    auto *plan = new QGridLayout;
    auto *profile = new QGridLayout;
    geometry->addLayout(plan, 0, 0);
    geometry->addLayout(profile, 0, 1);
    geometry->setColumnStretch(0, 1);
    geometry->setColumnStretch(1, 1);
    QWidget *g = tsShadowCalc;
    plan->addWidget(Caption(g, "la__ShdFins", "Ecrans latéraux"), 0, 0, 1, 4, Qt::AlignHCenter);
    pbTop = new TShadowBox(g);
    pbTop->setObjectName(QStringLiteral("pbTop"));
    pbTop->setMinimumSize(180, 140);
    plan->addWidget(pbTop, 1, 0, 1, 4);
    enShd_LFinLength = Edit(g, "enShd_LFinLength", -2, 100);
    enShd_RFinLength = Edit(g, "enShd_RFinLength", -2, 100);
    enShd_DeltaLFin = Edit(g, "enShd_DeltaLFin", -2, 100);
    enShd_DeltaRFin = Edit(g, "enShd_DeltaRFin", -2, 100);
    enShd_WinWidth = Edit(g, "enShd_WinWidth", -2, 100);
    // One dimension a row, its caption beside it: two captions and two inputs on a row left no
    // room for the captions in most languages.
    const auto dimension = [g](QGridLayout &grid, int row, const char *name, const char *text,
                               TNumericField *edit) {
        // The caption takes columns 0 to 2 and the input column 3, matching the four columns the
        // drawing box above spans.
        grid.addWidget(Caption(g, name, text), row, 0, 1, 3);
        grid.addWidget(edit, row, 3);
    };
    dimension(*plan, 2, "la__ShdLFinLength", "Long. gauche", enShd_LFinLength);
    dimension(*plan, 3, "la__ShdRFinLength", "Long. droite", enShd_RFinLength);
    dimension(*plan, 4, "la__ShdDeltaLFin", "Dist. gauche", enShd_DeltaLFin);
    dimension(*plan, 5, "la__ShdDeltaRFin", "Dist. droite", enShd_DeltaRFin);
    dimension(*plan, 6, "la__ShdWinWidth", "Larg. fenêtre", enShd_WinWidth);
    profile->addWidget(Caption(g, "la__ShdOverhang", "Surplomb et horizon"), 0, 0, 1, 4,
                       Qt::AlignHCenter);
    pbProfile = new TShadowBox(g);
    pbProfile->setObjectName(QStringLiteral("pbProfile"));
    pbProfile->setMinimumSize(180, 140);
    profile->addWidget(pbProfile, 1, 0, 1, 4);
    enShd_DeltaH = Edit(g, "enShd_DeltaH", -2, 100);
    enShd_OverhangLength = Edit(g, "enShd_OverhangLength", -2, 100);
    enShd_WinHeight = Edit(g, "enShd_WinHeight", -2, 100);
    // The angle is stored in degrees and shown as it is, hence a scale of 1, where the lengths
    // around it use 100 to turn metres into centimetres.
    enShd_horizonAngle = Edit(g, "enShd_horizonAngle", -2, 1);
    enShd_horizonAngle->SetMaxValue(90);
    dimension(*profile, 2, "la__ShdDeltaH", "Distance surplomb", enShd_DeltaH);
    dimension(*profile, 3, "la__ShdOverhangLength", "Long. surplomb", enShd_OverhangLength);
    dimension(*profile, 4, "la__ShdWinHeight", "Hauteur fenêtre", enShd_WinHeight);
    dimension(*profile, 5, "la__ShdhorizonAngle", "Angle de l'horizon [°]", enShd_horizonAngle);
    // Row 7 lies below the last input of both columns (row 6 in the plan, row 5 in the profile),
    // so the empty row can take up spare height.
    for (QGridLayout *side : {plan, profile})
        side->setRowStretch(7, 1);
    auto *unit = Caption(g, "la__ShdCm", "[cm]");
    geometry->addWidget(unit, 1, 0, 1, 2, Qt::AlignLeft);
    geometry->setRowStretch(2, 1);

    // Horizon angles of a horizontal component.
    tsShadowCalcHor = new QWidget(pcShadow);
    tsShadowCalcHor->setObjectName(QStringLiteral("tsShadowCalcHor"));
    pcShadow->addWidget(tsShadowCalcHor);
    auto *horizon = new QGridLayout(tsShadowCalcHor);
    QWidget *hz = tsShadowCalcHor;
    horizon->addWidget(Caption(hz, "la__ShdHorizon", "Angle de l'horizon [°]"), 0, 0, 1, 3);
    // Edit is a reference to the member pointer, so assigning d.Edit in the loop below sets
    // enShd_Hor_s and its siblings themselves, even though the table is const.
    struct TDirection {
        TNumericField *&Edit;
        const char *Name, *Label, *Text;
    };
    const TDirection directions[] = {{enShd_Hor_s, "enShd_Hor_s", "la__ShdHor_s", "Sud"},
                                     {enShd_Hor_e, "enShd_Hor_e", "la__ShdHor_e", "Est"},
                                     {enShd_Hor_n, "enShd_Hor_n", "la__ShdHor_n", "Nord"},
                                     {enShd_Hor_w, "enShd_Hor_w", "la__ShdHor_w", "ouest"}};
    int row = 1;
    for (const TDirection &d : directions) {
        // The Edit on the right is the helper function, the one on the left the table's reference.
        // The scale of 1 keeps the angle in degrees.
        d.Edit = Edit(hz, d.Name, -1, 1);
        d.Edit->SetMaxValue(100);
        horizon->addWidget(Caption(hz, d.Label, d.Text), row, 0);
        horizon->addWidget(d.Edit, row, 1);
        horizon->addWidget(Caption(hz, "laShdDegrees", "[°]"), row, 2);
        ++row;
    }
    horizon->setColumnStretch(3, 1);
    // After four directions starting at row 1, row is 5, the first free one, and it takes the
    // spare height.
    horizon->setRowStretch(row, 1);

    tsShadowVide = new QWidget(pcShadow);
    tsShadowVide->setObjectName(QStringLiteral("tsShadowVide"));
    pcShadow->addWidget(tsShadowVide);
    // The empty page is the starting state, until UpdateState has an element whose mode calls for
    // another.
    pcShadow->setCurrentWidget(tsShadowVide);
    // Connected after the pages are added and the first one is chosen, so building the frame does
    // not set off repaints. Later, a page change refreshes both drawings and, through Repaint, the
    // host.
    connect(pcShadow, &QStackedWidget::currentChanged, this, [this] {
        Repaint(pbProfile, true);
        Repaint(pbTop, true);
    });

    // The lambdas fetch geometry and focus when the box paints, not when a value changes. An edit
    // therefore has to be in the element before the repaint, which is the order Changed follows.
    pbTop->Draw = [this](int w, int h) { return PlanDrawing(Geometry(), w, h, Highlighted()); };
    pbProfile->Draw = [this](int w, int h) {
        return ProfileDrawing(Geometry(), w, h, Highlighted());
    };
    // The focused dimension is drawn in red.
    for (TNumericField *e :
         {enShd_LFinLength, enShd_RFinLength, enShd_DeltaLFin, enShd_WinWidth, enShd_DeltaRFin,
          enShd_DeltaH, enShd_OverhangLength, enShd_WinHeight, enShd_horizonAngle})
        e->installEventFilter(this);
}

TfrShadow::~TfrShadow() = default;

void TfrShadow::Bind(TfmElement &host, const TShadingProps &props, TShadeQuery calculated,
                     TPlaneQuery horizontal) {
    // The host is kept as a plain pointer and not owned, so it has to outlive the use of this
    // frame. Until it is set, HostElement returns null and the handlers do nothing.
    m_host = &host;
    m_props = props;
    m_calculated = std::move(calculated);
    m_horizontal = std::move(horizontal);
    // A new set of bindings replaces an earlier one, and its callback sends changes of the inputs
    // bound below to Changed.
    m_bindings = std::make_unique<TBindings>([this](TBinding &b) { Changed(b); });
    TBindings &b = *m_bindings;
    // Builds a condition on the stored mode. Asking for 0 means fixed, and that matches whatever
    // is neither variable nor geometric, so an unknown stored value enables the fixed factor, just
    // as LoadValues then checks the fixed button.
    const auto mode = [this](int wanted) {
        return [this, wanted](const TElement &e) {
            const int m = e.Get(m_props.Shading);
            return wanted == 0 ? m != ShadingVariable && m != ShadingGeometric : m == wanted;
        };
    };
    // Reads the member when the condition is evaluated, not its value at binding time, so a later
    // UpdateState can show or hide the limits without binding again.
    const auto variable = [this](const TElement &) { return m_showVariable; };
    b.Bind(props.Factor, enShd_Factor).Unrounded().EnabledWhen(mode(0));
    b.Bind(props.FactorMin, enShd_Factor_Min)
        .Unrounded()
        .Label(laShd_Factor_Min)
        .ShownWhen(variable)
        .EnabledWhen(mode(ShadingVariable));
    b.Bind(props.FactorMax, enShd_Factor_Max)
        .Unrounded()
        .Label(laShd_Factor_Max)
        .ShownWhen(variable)
        .EnabledWhen(mode(ShadingVariable));
    const struct {
        PropId<Real> Id;
        TNumericField *Edit;
    } geometry[] = {
        {props.LFinLength, enShd_LFinLength},         {props.RFinLength, enShd_RFinLength},
        {props.DeltaLFin, enShd_DeltaLFin},           {props.WinWidth, enShd_WinWidth},
        {props.DeltaRFin, enShd_DeltaRFin},           {props.DeltaH, enShd_DeltaH},
        {props.OverhangLength, enShd_OverhangLength}, {props.WinHeight, enShd_WinHeight},
        {props.HorizonAngle, enShd_horizonAngle}};
    // The nine dimensions share one rule: they can be edited only in the geometric mode.
    for (const auto &g : geometry)
        b.Bind(g.Id, g.Edit).Unrounded().EnabledWhen(mode(ShadingGeometric));
    // The horizon angles need no mode condition, because their page comes to the front only in the
    // geometric mode.
    b.Bind(props.HorS, enShd_Hor_s).Unrounded();
    b.Bind(props.HorE, enShd_Hor_e).Unrounded();
    b.Bind(props.HorN, enShd_Hor_n).Unrounded();
    b.Bind(props.HorW, enShd_Hor_w).Unrounded();
}

TElement *TfrShadow::HostElement() const {
    return m_host ? m_host->Element() : nullptr;
}

// Without an element the result is all zeros, which the drawing functions still accept because
// they replace a zero window width or height with 1.5 m.
TShadingGeometry TfrShadow::Geometry() const {
    TShadingGeometry g;
    const TElement *e = HostElement();
    if (!e)
        return g;
    // Values come from the element and not from the inputs, so they are in metres: a fin shown as
    // 50 cm is 0.5 here.
    g.LFinLength = e->Get(m_props.LFinLength);
    g.RFinLength = e->Get(m_props.RFinLength);
    g.DeltaLFin = e->Get(m_props.DeltaLFin);
    g.DeltaRFin = e->Get(m_props.DeltaRFin);
    g.WinWidth = e->Get(m_props.WinWidth);
    g.DeltaH = e->Get(m_props.DeltaH);
    g.OverhangLength = e->Get(m_props.OverhangLength);
    g.WinHeight = e->Get(m_props.WinHeight);
    g.HorizonAngle = e->Get(m_props.HorizonAngle);
    return g;
}

TShadingInput TfrShadow::Highlighted() const {
    // The focus widget is null when no window of the application has the focus. That case, like
    // focus on a field outside the table, ends in None and leaves the drawing without a red
    // dimension.
    const QWidget *focus = QApplication::focusWidget();
    const struct {
        const QWidget *Edit;
        TShadingInput Input;
    } inputs[] = {{enShd_LFinLength, TShadingInput::LFinLength},
                  {enShd_RFinLength, TShadingInput::RFinLength},
                  {enShd_DeltaLFin, TShadingInput::DeltaLFin},
                  {enShd_DeltaRFin, TShadingInput::DeltaRFin},
                  {enShd_WinWidth, TShadingInput::WinWidth},
                  {enShd_DeltaH, TShadingInput::DeltaH},
                  {enShd_OverhangLength, TShadingInput::OverhangLength},
                  {enShd_WinHeight, TShadingInput::WinHeight},
                  {enShd_horizonAngle, TShadingInput::HorizonAngle}};
    for (const auto &i : inputs)
        if (focus && focus == i.Edit)
            return i.Input;
    return TShadingInput::None;
}

void TfrShadow::LoadValues() {
    TElement *e = HostElement();
    if (!e || !m_bindings)
        return;
    // Filling the inputs may report them as changed; the host's Updating flag makes Changed ignore
    // that, so loading does not mark the element as edited.
    m_bindings->Load(*e);
    const int mode = e->Get(m_props.Shading);
    (mode == ShadingVariable    ? rb__ShadingVar
     : mode == ShadingGeometric ? rb__ShadingCalc
                                : rb__ShadingFix)
        ->setChecked(true);
    // Without a query for the calculated fraction the field shows 0.
    enCalculatedShading->SetValue(m_calculated ? m_calculated(*e) : 0);
}

void TfrShadow::UpdateState(bool showVariable) {
    TElement *e = HostElement();
    if (!e || !m_bindings)
        return;
    // Has to be set before the bindings are updated below, since the visibility of the minimum and
    // maximum depends on it.
    m_showVariable = showVariable;
    const int mode = e->Get(m_props.Shading);
    QWidget *page = tsShadowVide;
    // A horizontal component is shaded by the horizon in four directions, others by fins and
    // overhang. Without a plane query the component counts as not horizontal.
    if (mode == ShadingGeometric)
        page = m_horizontal && m_horizontal(*e) ? tsShadowCalcHor : tsShadowCalc;
    // Changing the page emits currentChanged, whose handler asks the host to refresh before this
    // method goes on, so the page is set only when it really differs.
    if (pcShadow->currentWidget() != page)
        pcShadow->setCurrentWidget(page);
    rb__ShadingVar->setVisible(showVariable);
    // Without services the norm index falls back on 0.
    m_bindings->UpdateDependent(*e, HasServices() ? Services().NormIndex() : 0);
    // The colour belongs to the shading property as a whole, so the three mode buttons share it.
    const std::uint32_t color = PropertyColor(e->Property(m_props.Shading.Index));
    for (QAbstractButton *b : grShading->buttons())
        SetTextColor(*b, color);
    // Recomputed at each refresh, because an edited dimension changes the fraction without
    // touching this field.
    enCalculatedShading->SetValue(m_calculated ? m_calculated(*e) : 0);
}

void TfrShadow::Changed(TBinding &binding) {
    TElement *e = HostElement();
    if (!e || m_host->Updating())
        return;
    binding.Store(*e);
    // Comes after the store and before any repaint or host refresh, so that what is recomputed
    // then starts from the new value and not from a cached result.
    ResetCachesAfterChange(*e);
    const QWidget *input = binding.Input();
    const bool planEdit = input == enShd_LFinLength || input == enShd_RFinLength ||
                          input == enShd_DeltaLFin || input == enShd_WinWidth ||
                          input == enShd_DeltaRFin;
    // North and west matter to no drawing: stored only, shown at the next refresh.
    if (input == enShd_Hor_n || input == enShd_Hor_w)
        return;
    // The fixed factor and the limits appear in neither drawing, so they only refresh the host.
    // What is left, south and east angles included, goes to the profile box. Typing the overhang
    // length, for instance, repaints pbProfile and then refreshes the host.
    if (planEdit)
        Repaint(pbTop, true);
    else if (input == enShd_Factor || input == enShd_Factor_Min || input == enShd_Factor_Max)
        m_host->UpdateDependent();
    else
        Repaint(pbProfile, true);
}

void TfrShadow::ModeClicked(int mode) {
    TElement *e = HostElement();
    // Clicks that arrive while the host is loading are ignored, as in Changed.
    if (!e || m_host->Updating())
        return;
    e->Set(m_props.Shading, mode, TSet::Modified | TSet::Notify);
    ResetCachesAfterChange(*e);
    // The page is not switched here; that is left to UpdateState, which reads the mode just
    // stored.
    m_host->UpdateDependent();
}

void TfrShadow::Repaint(TShadowBox *box, bool notifyHost) {
    if (box)
        box->update();
    // update() only queues the paint, so the host's refresh runs first. Callers pass false when no
    // value has changed and the host has nothing to recompute.
    if (notifyHost && m_host && m_host->Element())
        m_host->UpdateDependent();
}

// Both directions of a focus change matter: moving from the window width to the overhang distance
// must clear the red in the plan (focus out) and set it in the profile (focus in).
bool TfrShadow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool plan = watched == enShd_LFinLength || watched == enShd_RFinLength ||
                          watched == enShd_DeltaLFin || watched == enShd_WinWidth ||
                          watched == enShd_DeltaRFin;
        Repaint(plan ? pbTop : pbProfile, false);
    }
    // The event is only observed, never swallowed, so the input still handles its own focus
    // change.
    return QWidget::eventFilter(watched, event);
}

void TfrShadow::Paint(QPainter &painter, const TShadingDrawing &drawing, int width, int height) {
    painter.fillRect(0, 0, width, height, Qt::white);
    for (const TShape &s : drawing.Shapes) {
        painter.setPen(QPen(ColorOf(s.Color), s.PenWidth));
        painter.setBrush(BrushOf(s));
        switch (s.Kind) {
        case TShape::Rect:
            // normalized() lets the two corners come in any order, for instance bottom right
            // before top left.
            painter.drawRect(QRect(QPoint(s.A.X, s.A.Y), QPoint(s.B.X, s.B.Y)).normalized());
            break;
        case TShape::Arc:
            // Qt wants the square around the circle and angles in sixteenths of a degree: centre
            // (100, 80) with radius 20 gives a square at (80, 60) with sides of 40, and a span of
            // 90 degrees becomes 1440.
            painter.drawArc(QRect(s.A.X - s.B.X, s.A.Y - s.B.X, 2 * s.B.X, 2 * s.B.X),
                            s.StartDegrees * 16, s.SpanDegrees * 16);
            break;
        case TShape::Line: {
            QPolygon line;
            for (const TPixel &p : s.Points)
                line << QPoint(p.X, p.Y);
            // A polyline stays open and is not filled, whatever brush is set.
            painter.drawPolyline(line);
            break;
        }
        }
    }
}

QImage TfrShadow::Picture(const TShadingDrawing &drawing, int width, int height) {
    // A new QImage has undefined pixels; the white fill at the start of Paint covers them all.
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    Paint(painter, drawing, width, height);
    return picture;
}

} // namespace calv::ui
