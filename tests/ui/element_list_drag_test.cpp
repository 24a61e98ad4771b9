/*
 * Checks that a drag object survives the trip through Qt's mime data and finds its element afresh
 * whenever it is asked. The fixture sets up a small tree and a separate library holding one model;
 * the tests then trash, restore, delete or clear these and read the same drag objects again. A
 * last test, without the fixture, compares the rendered pictures of kinds and check states.
 */
#include "ui/element_list/drag_object.h"

#include "core/element.h"
#include "support/headless_services.h"
#include "ui/element_list/element_images.h"

#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace calv::ui {
namespace {

class DragObjectTest : public ::testing::Test {
protected:
    DragObjectTest() {
        building = TElement::CreateRoot(eltElemBuilding, "B");
        services.BuildingElement = building.get();
        zone = &TElement::Create(eltElemZoneHeated, *building, "Z");
        wall = &TElement::Create(eltElemEnvWalls, *zone, "Mur");
        services.Models.push_back(TElement::CreateModel(eltElemEnvWalls, "Modèle"));
        model = services.Models.back().get();
    }

    // Order matters: the installer refers to services, so it comes after it. Destruction runs in
    // reverse, so the tree goes while the services are still installed.
    THeadlessServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> building;
    // These three own nothing: building holds the tree and services.Models holds the model, so
    // clearing Models leaves model dangling.
    TElement *zone = nullptr;
    TElement *wall = nullptr;
    TElement *model = nullptr;
};

TEST_F(DragObjectTest, CarriesElementClassAndModeThroughTheMimeData) {
    std::unique_ptr<TZQDragObject> copy(TZQDragObject::CreateForElement(*wall, TDragMode::Copy));
    const QMimeData *mime = copy.get();
    const TZQDragObject *read = TZQDragObject::FromMime(mime);
    // Pointer equality: reading gives back the very object that was dragged, not one rebuilt from
    // the bytes.
    ASSERT_EQ(read, copy.get());
    EXPECT_TRUE(mime->hasFormat(TZQDragObject::MimeType()));
    EXPECT_EQ(read->Mode(), TDragMode::Copy);
    EXPECT_EQ(read->ElementClass(), eltElemEnvWalls);
    EXPECT_EQ(read->Element(), wall);
    EXPECT_EQ(read->ImageIndex(), ImageIndexOfClass(eltElemEnvWalls, false));

    std::unique_ptr<TZQDragObject> fromModel(
        TZQDragObject::CreateForElement(*model, TDragMode::Model));
    EXPECT_EQ(fromModel->Element(), model);
    EXPECT_EQ(fromModel->Mode(), TDragMode::Model);

    // A kind drag carries a class but no element, so Element() is null here by design.
    std::unique_ptr<TZQDragObject> kind(TZQDragObject::CreateForKind(eltElemItemWindow));
    EXPECT_EQ(kind->Mode(), TDragMode::Kind);
    EXPECT_EQ(kind->ElementClass(), eltElemItemWindow);
    EXPECT_EQ(kind->Element(), nullptr);
}

TEST_F(DragObjectTest, DataOfAnotherOriginIsNoDragObject) {
    // What another program (or another instance) drops carries only the bytes.
    QMimeData foreign;
    std::unique_ptr<TZQDragObject> copy(TZQDragObject::CreateForElement(*wall, TDragMode::Copy));
    // The format and bytes match a real drag; only the object's type differs, and that is enough
    // for refusal.
    foreign.setData(TZQDragObject::MimeType(), copy->data(TZQDragObject::MimeType()));
    EXPECT_EQ(TZQDragObject::FromMime(&foreign), nullptr);
    EXPECT_EQ(TZQDragObject::FromMime(nullptr), nullptr);
}

TEST_F(DragObjectTest, ElementThatWentDuringTheDragReadsAsNone) {
    std::unique_ptr<TZQDragObject> copy(TZQDragObject::CreateForElement(*wall, TDragMode::Copy));
    std::unique_ptr<TZQDragObject> fromModel(
        TZQDragObject::CreateForElement(*model, TDragMode::Model));
    // One drag object reads null, then wall, then null again, so Element() must look the element
    // up on each call and not keep an earlier answer.
    wall->MoveToTrash();
    EXPECT_EQ(copy->Element(), nullptr);
    wall->Restore();
    EXPECT_EQ(copy->Element(), wall);
    wall->Delete();
    EXPECT_EQ(copy->Element(), nullptr);
    services.Models.clear();
    EXPECT_EQ(fromModel->Element(), nullptr);
    // A model dragged as a model is looked for in the library only, an element in the tree only.
    std::unique_ptr<TZQDragObject> zoneAsModel(
        TZQDragObject::CreateForElement(*zone, TDragMode::Model));
    EXPECT_EQ(zoneAsModel->Element(), nullptr);
}

TEST(ElementImages, EveryKindAndCheckStatusHasItsOwnPicture) {
    QList<QImage> seen;
    // Also records the picture when it is new. All checks share one list, so a status icon that
    // equals a kind icon fails too; QImage compares by content.
    const auto distinct = [&seen](const QIcon &icon) {
        const QImage image = icon.pixmap(16, 16).toImage();
        if (image.isNull() || seen.contains(image))
            return false;
        seen.append(image);
        return true;
    };
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        // A negative index marks a kind without a picture.
        if (ImageIndexOfKind(kind) < 0)
            continue;
        EXPECT_TRUE(distinct(KindIcon(kind))) << KindInfo(kind).ClassName;
        // Where both indexes agree the picture is the same, and a second check would report it as
        // a duplicate.
        if (ImageIndexOfClass(kind, true) != ImageIndexOfClass(kind, false)) {
            EXPECT_TRUE(distinct(KindIcon(kind, true))) << KindInfo(kind).ClassName;
        }
    }
    for (int status : {CheckReady, CheckSelfFails, CheckChildFails})
        EXPECT_TRUE(distinct(CheckStateIcon(status))) << status;
    EXPECT_TRUE(KindIcon(eltElement).isNull());
}

} // namespace
} // namespace calv::ui
