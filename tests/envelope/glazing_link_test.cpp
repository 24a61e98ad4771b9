#include "envelope/glazing_link.h"

#include "core/toolbox/text_file.h"
#include "refdata/glazing.h"
#include "refdata/ref_data.h"
#include "test_glazings.h"

#include <gtest/gtest.h>

namespace calv {
namespace {

class GlazingLinkTest : public ::testing::Test {
protected:
    GlazingLinkTest() {
        triple = Add("{11111111-2222-3333-4444-555555555555}", "Triple");
        fallback = Add(std::string(DefaultGlazingId), "Double standard");
    }
    TGlazing *Add(const std::string &id, const std::string &name) {
        return test::AddTestGlazing(glazings, id, name);
    }
    static std::string Written(const TGlazingLink &link) {
        TextFileWriter out;
        link.Write(out, "glz_type", "  ");
        return out.Text();
    }

    TGlazingList glazings{"", ""};
    TReferenceData data{nullptr, &glazings, nullptr};
    TRefDataInstaller installer{data};
    TGlazing *triple = nullptr;
    TGlazing *fallback = nullptr;
};

TEST_F(GlazingLinkTest, ReadsIdentifierNameOrFollowsTheModel) {
    TGlazingLink link;
    link.Read("{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(link.Glazing(), triple);
    link.Read("Triple");
    EXPECT_EQ(link.Glazing(), triple);
    EXPECT_TRUE(link.ReplacedId().empty());

    link.Read(".");
    EXPECT_TRUE(link.FollowsModel());
    EXPECT_EQ(link.Glazing(), nullptr);
    TGlazingLink model;
    model.Set(fallback, false);
    EXPECT_EQ(link.Effective(&model), fallback);
    EXPECT_EQ(link.Effective(nullptr), nullptr);
}

TEST_F(GlazingLinkTest, UnknownIdentifierTakesTheDefaultGlazingAndIsKept) {
    TGlazingLink link;
    link.Read("{DEADBEEF-0000-0000-0000-000000000000}");
    EXPECT_EQ(link.Glazing(), fallback);
    EXPECT_EQ(link.ReplacedId(), "{DEADBEEF-0000-0000-0000-000000000000}");
    // Choosing a glazing again forgets the replaced identifier.
    link.Set(triple, false);
    EXPECT_TRUE(link.ReplacedId().empty());

    glazings.Delete(static_cast<std::size_t>(glazings.IndexOf(DefaultGlazingId)));
    link.Read("nowhere");
    EXPECT_EQ(link.Glazing(), nullptr);
    EXPECT_EQ(link.ReplacedId(), "nowhere");
}

TEST_F(GlazingLinkTest, WritesDotIdentifierOrNothing) {
    TGlazingLink link;
    EXPECT_EQ(Written(link), "");
    link.Set(triple, false);
    EXPECT_NE(Written(link).find("glz_type         = {11111111-2222-3333-4444-555555555555}"),
              std::string::npos);
    link.Set(triple, true);
    EXPECT_EQ(link.Glazing(), nullptr);
    EXPECT_NE(Written(link).find("glz_type         = ."), std::string::npos);
}

} // namespace
} // namespace calv
