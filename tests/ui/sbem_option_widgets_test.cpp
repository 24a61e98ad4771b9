/*
 * Fills option combos and button groups and reads back the value that the chosen entry carries,
 * which is not its position. Each fill replaces the previous entries. The reading functions take a
 * default and hand it back when nothing is chosen.
 */
#include "sbem/gui/sbem_option_widgets.h"

#include "support/headless_services.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace calv;

namespace {

TEST(SBEMOptionWidgets, ComboCarriesTheIndexAndAnswersTheDefaultWithoutChoice) {
    QComboBox combo;
    FillOptionCombo(&combo, FillLampTypeList(1));
    ASSERT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("High pressure mercury"));
    combo.setCurrentIndex(0);
    EXPECT_EQ(GetSelectedObject(&combo, -1), 1);
    combo.setCurrentIndex(-1);
    // With index -1 no item is current, so the caller's 7 comes back. An earlier choice, here the
    // value 1, must not linger.
    EXPECT_EQ(GetSelectedObject(&combo, 7), 7);
    // filled again: the old items go
    FillOptionCombo(&combo, FillWeatherLocationList(1));
    ASSERT_EQ(combo.count(), 1);
    combo.setCurrentIndex(0);
    EXPECT_EQ(GetSelectedObject(&combo, -1), 12);
    // A widget that holds no options, and a null pointer, are answered with the default like an
    // empty choice.
    QLineEdit edit;
    EXPECT_EQ(GetSelectedObject(&edit, 5), 5);
    EXPECT_EQ(GetSelectedObject(nullptr, 4), 4);
    FillOptionCombo(nullptr, FillLampTypeList(0)); // nothing to fill, nothing happens
}

TEST(SBEMOptionWidgets, ButtonGroupCarriesTheIndex) {
    QWidget parent;
    QButtonGroup group;
    FillOptionButtons(&group, &parent, FillBuildingStageList(0));
    ASSERT_EQ(group.buttons().size(), 2);
    EXPECT_EQ(GetSelectedObject(&group, -1), -1);
    // The lookup is by id: button(1) is the button whose option value is 1, wherever it stands in
    // the group.
    group.button(1)->setChecked(true);
    EXPECT_EQ(GetSelectedObject(&group, -1), 1);
    FillOptionButtons(&group, &parent, FillBuildingStageList(3));
    ASSERT_EQ(group.buttons().size(), 1);
    EXPECT_EQ(group.buttons().front()->text(), QStringLiteral("As built"));
    EXPECT_EQ(group.id(group.buttons().front()), 1);
}

TEST(SBEMOptionWidgets, SystemComboCarriesTheElement) {
    THeadlessServices services;
    TServicesInstaller installer{services};
    auto root = TElement::CreateRoot(eltElement, "B");
    auto &a = TElement::Create(eltElement, *root, "A");
    auto &c = TElement::Create(eltElement, *root, "C");
    QComboBox combo;
    // The combo carries the elements' addresses, so the expectations compare identity and not
    // names.
    FillSystemCombo(&combo, {{"A", &a}, {"C", &c}});
    combo.setCurrentIndex(1);
    EXPECT_EQ(GetSelectedElement(&combo, nullptr), &c);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(GetSelectedElement(&combo, &a), &a);
}

} // namespace
