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
    TReferenceView data{nullptr, &glazings, nullptr};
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

// The link must never hand out a glazing its list has freed: reloading the list or deleting the
// entry makes it look the identifier up again (the sanitizers caught an editor reading a freed
// glazing after the reference data was reloaded under an open project).
TEST_F(GlazingLinkTest, FollowsTheListWhenItFreesRecords) {
    TGlazingLink link;
    link.Set(triple, false);
    TGlazingLink named;
    named.Read("Triple");
    ASSERT_EQ(named.Glazing(), triple);

    // Reloaded: the same identifiers, new records.
    glazings.Clear();
    TGlazing *tripleAgain = Add("{11111111-2222-3333-4444-555555555555}", "Triple");
    TGlazing *fallbackAgain = Add(std::string(DefaultGlazingId), "Double standard");
    EXPECT_EQ(link.Glazing(), tripleAgain);
    EXPECT_EQ(named.Glazing(), tripleAgain);
    EXPECT_TRUE(link.ReplacedId().empty());

    // Its glazing deleted: the default glazing, naming the one it replaces; written as the default.
    glazings.Delete(static_cast<std::size_t>(glazings.IndexOf(tripleAgain->uqId)));
    EXPECT_EQ(link.Glazing(), fallbackAgain);
    EXPECT_EQ(link.ReplacedId(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_NE(
        Written(link).find(std::string("glz_type         = ") + std::string(DefaultGlazingId)),
        std::string::npos);
}

TEST_F(GlazingLinkTest, WithoutAListKeepsTheIdentifierAndFindsItAgain) {
    TGlazingLink link;
    link.Set(triple, false);
    {
        // Another list goes: the link looks its glazing up again in the installed list.
        TGlazingList other{"", ""};
    }
    EXPECT_EQ(link.Glazing(), triple);
    {
        const TReferenceView nothing{nullptr, nullptr, nullptr};
        TRefDataInstaller none{nothing};
        glazings.Clear();
        EXPECT_EQ(link.Glazing(), nullptr);
        EXPECT_NE(Written(link).find("= {11111111-2222-3333-4444-555555555555}"),
                  std::string::npos);
    }
    TGlazing *tripleAgain = Add("{11111111-2222-3333-4444-555555555555}", "Triple");
    EXPECT_EQ(link.Glazing(), tripleAgain);
}

} // namespace
} // namespace calv
