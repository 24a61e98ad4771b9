#pragma once
// What a window shows at its size, checked the way a person would look at it: no single-line
// label cut or squashed, no wrapped label running over more lines than it has room for (or over
// more than three), no input below its minimum size or narrower than the number or choice it
// shows, no two inputs or labels of one parent over each other, no computed field drawn or
// behaving as an input. Every page of the window's tab widgets is looked at.
//
//   EXPECT_TRUE(calv::test::LaysOutWell(window, "fmZoneHeated de"));
#include "core/gui/numeric_edit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace calv::test {

namespace layout {

// Shown on the window: visible with it, inside no hidden page, with an area.
inline bool Shown(const QWidget &w, const QWidget &window) {
    return w.isVisibleTo(&window) && w.width() > 0 && w.height() > 0;
}

inline QString Where(const QWidget &w) {
    QString where = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                             : w.objectName();
    for (const QWidget *p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            where = p->objectName() + QLatin1Char('/') + where;
            break;
        }
    return where;
}

// Inside an item view (a cell's editor) or a widget Qt draws for itself (scroll bars, the
// corners of views): not laid out by the form.
inline bool PartOfAView(const QWidget &w) {
    for (const QWidget *p = w.parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return w.objectName().startsWith(QLatin1String("qt_"));
}

inline bool IsRich(const QLabel &label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The width a line edit needs to show its whole text.
inline int NeededWidth(const QLineEdit &edit) {
    const QMargins m = edit.textMargins();
    const int frame = edit.hasFrame() ? 2 * edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                      nullptr, &edit)
                                      : 0;
    // QLineEdit keeps two pixels on each side of its text.
    return edit.fontMetrics().horizontalAdvance(edit.text()) + m.left() + m.right() + frame + 4;
}

// The width a combo box needs to draw its current text whole: its frame and arrow (what is not
// its text field), the text, and the pixel the style keeps on each side of it.
inline int NeededWidth(const QComboBox &combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.currentText = combo.currentText();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return combo.width() - field.width() +
           combo.fontMetrics().horizontalAdvance(combo.currentText()) + 2;
}

inline bool IsInputOrLabel(const QWidget &w) {
    return qobject_cast<const QLabel *>(&w) || qobject_cast<const QLineEdit *>(&w) ||
           qobject_cast<const QComboBox *>(&w) || qobject_cast<const QAbstractButton *>(&w) ||
           qobject_cast<const QAbstractSpinBox *>(&w) ||
           qobject_cast<const QAbstractItemView *>(&w);
}

inline void CheckOne(QWidget &w, std::vector<QString> &problems) {
    const auto problem = [&](const QString &what) {
        problems.push_back(Where(w) + QStringLiteral(": ") + what);
    };
    if (auto *label = qobject_cast<QLabel *>(&w)) {
        const QString text = label->text();
        if (text.isEmpty() || IsRich(*label) || label->pixmap().isNull() == false)
            return;
        const int line = label->fontMetrics().height();
        if (!label->wordWrap()) {
            const QStringList lines = text.split(QLatin1Char('\n'));
            if (label->minimumSizeHint().width() > label->width())
                problem(QStringLiteral("\"%1\" cut: %2 of %3 px wide")
                            .arg(text)
                            .arg(label->width())
                            .arg(label->minimumSizeHint().width()));
            if (label->height() < line * static_cast<int>(lines.size()))
                problem(
                    QStringLiteral("\"%1\" squashed to %2 px high").arg(text).arg(label->height()));
            return;
        }
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            problem(QStringLiteral("\"%1\" cut: %2 of %3 px high")
                        .arg(text)
                        .arg(label->height())
                        .arg(needed));
        const int forced = static_cast<int>(text.count(QLatin1Char('\n')));
        if (needed > line * (4 + forced) + 2)
            problem(QStringLiteral("\"%1\" wraps over %2 lines").arg(text).arg(needed / line));
        return;
    }
    if (PartOfAView(w))
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(&w)) {
        const QSize min = edit->minimumSizeHint();
        if (edit->height() < min.height() || edit->width() < std::min(min.width(), 40))
            problem(QStringLiteral("squashed to %1 x %2").arg(edit->width()).arg(edit->height()));
        if (qobject_cast<gui::TNumericEdit *>(edit) && NeededWidth(*edit) > edit->width())
            problem(QStringLiteral("\"%1\" cut: %2 of %3 px wide")
                        .arg(edit->text())
                        .arg(edit->width())
                        .arg(NeededWidth(*edit)));
        if (edit->isReadOnly()) {
            const QPalette p = edit->palette();
            if (p.color(QPalette::Base) != p.color(QPalette::Window))
                problem(QStringLiteral("computed field drawn as an input"));
            if (!(edit->focusPolicy() & Qt::ClickFocus))
                problem(QStringLiteral("computed field takes no click"));
        }
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(&w)) {
        const QSize min = combo->minimumSizeHint();
        if (combo->height() < min.height() || combo->width() < std::min(min.width(), 60))
            problem(QStringLiteral("squashed to %1 x %2").arg(combo->width()).arg(combo->height()));
        // A box of sentence-long items shows the whole item in its hint.
        const bool hinted = gui::ShowsLongItems(*combo) && combo->toolTip() == combo->currentText();
        if (!combo->currentText().isEmpty() && !hinted && NeededWidth(*combo) > combo->width())
            problem(QStringLiteral("\"%1\" cut: %2 of %3 px wide")
                        .arg(combo->currentText())
                        .arg(combo->width())
                        .arg(NeededWidth(*combo)));
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(&w)) {
        // The text (and the box or icon before it) within the button: a push button needs a
        // few pixels of frame on each side, a check box or radio button its indicator.
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        int needed = button->fontMetrics().horizontalAdvance(text);
        const auto *tool = qobject_cast<QToolButton *>(button);
        const Qt::ToolButtonStyle toolStyle =
            tool ? tool->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
        // A tool bar's button with an icon draws no text, or its text under the icon.
        if (toolStyle == Qt::ToolButtonIconOnly && !button->icon().isNull())
            text.clear();
        else if (toolStyle == Qt::ToolButtonTextUnderIcon)
            needed = std::max(needed, button->iconSize().width());
        else if (!button->icon().isNull() && toolStyle != Qt::ToolButtonTextOnly)
            needed += button->iconSize().width() + 4;
        const bool box = qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
        needed += box ? button->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 6;
        if (!text.isEmpty() && needed > button->width())
            problem(QStringLiteral("\"%1\" cut: %2 of %3 px wide")
                        .arg(button->text())
                        .arg(button->width())
                        .arg(needed));
        if (button->height() < button->fontMetrics().height())
            problem(QStringLiteral("squashed to %1 px high").arg(button->height()));
    }
}

// Siblings over each other: labels and inputs of one parent.
inline void CheckOverlaps(const QWidget &window, const QWidget &parent,
                          std::vector<QString> &problems) {
    std::vector<const QWidget *> shown;
    for (QObject *o : parent.children())
        if (auto *w = qobject_cast<QWidget *>(o))
            if (!w->isWindow() && Shown(*w, window) && IsInputOrLabel(*w) && !PartOfAView(*w))
                shown.push_back(w);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                problems.push_back(Where(*shown[i]) + QStringLiteral(" and ") + Where(*shown[j]) +
                                   QStringLiteral(" overlap"));
}

// The layouts follow texts, visibility and the window's size in several passes of posted
// events (a resize asks the layouts again).
inline void Settle() {
    for (int round = 0; round < 4; ++round)
        QApplication::processEvents();
}

inline void CheckWindow(QWidget &window, std::vector<QString> &problems) {
    Settle();
    std::vector<QWidget *> all{&window};
    for (QWidget *w : window.findChildren<QWidget *>())
        if (!w->isWindow())
            all.push_back(w);
    for (QWidget *w : all) {
        if (!Shown(*w, window))
            continue;
        CheckOne(*w, problems);
        CheckOverlaps(window, *w, problems);
    }
}

// The tab widgets of the scope that are not inside another tab widget of the scope.
inline std::vector<QTabWidget *> OuterTabs(QWidget &scope) {
    std::vector<QTabWidget *> tabs;
    for (QTabWidget *t : scope.findChildren<QTabWidget *>()) {
        bool inner = false;
        for (QWidget *p = t->parentWidget(); p && p != &scope; p = p->parentWidget())
            if (qobject_cast<QTabWidget *>(p))
                inner = true;
        if (!inner)
            tabs.push_back(t);
    }
    return tabs;
}

inline void WalkPages(QWidget &window, QWidget &scope, const std::function<void()> &check) {
    bool any = false;
    for (QTabWidget *tabs : OuterTabs(scope)) {
        if (!tabs->isVisibleTo(&window))
            continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            any = true;
            tabs->setCurrentIndex(i);
            Settle();
            WalkPages(window, *tabs->widget(i), check);
        }
        tabs->setCurrentIndex(current);
    }
    if (!any)
        check();
}

} // namespace layout

// The problems of every page of the window, each once.
inline QStringList LayoutProblems(QWidget &window) {
    std::vector<QString> found;
    layout::WalkPages(window, window, [&] { layout::CheckWindow(window, found); });
    QStringList problems;
    std::set<QString> seen;
    for (const QString &p : found)
        if (seen.insert(p).second)
            problems << p;
    return problems;
}

inline ::testing::AssertionResult LaysOutWell(QWidget &window, const std::string &what) {
    const QStringList problems = LayoutProblems(window);
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << " (" << window.width() << " x " << window.height() << "):\n  "
           << problems.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace calv::test
