#include "core/services.h"
#include "core/toolbox/helpers.h"

#include "element_fixture.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace calv::test {
namespace {

// A decorator that overrides one service and forwards the rest.
class TCountingServices : public TForwardingServices {
public:
    using TForwardingServices::TForwardingServices;
    void ElementChanged(TElement &) override { ++Changes; }
    int Changes = 0;
};

TEST_F(ElementFixture, ForwardingServicesPassOnWhatADecoratorDoesNotChange) {
    services.Dictionary["manual_building"] = "Gebäude";
    services.NormIndexValue = 4;
    TCountingServices counting(services);
    TServicesInstaller scope(counting);
    TElement &zone = Add(eltElemZoneHeated, *building, "Zone");
    zone.MarkModifiedAndNotify();
    EXPECT_EQ(counting.Changes, 1);
    EXPECT_TRUE(services.Notified(TNotification::Changed).empty());
    // Everything else reaches the inner services.
    EXPECT_EQ(services.Notified(TNotification::Added).back(), &zone);
    EXPECT_EQ(counting.Translate("building", "Bâtiment"), "Gebäude");
    EXPECT_EQ(counting.NormIndex(), 4);
    EXPECT_EQ(counting.Building(), building.get());
    EXPECT_EQ(&counting.Kinds(), &services.Registry);
    EXPECT_EQ(&counting.Ui(), &services.UiServices);
}

// The registry against a plain ordered set of upper-cased texts, over GUIDs in the usual form
// that share most digits (so that they crowd the same slots), the zero GUID, other texts, and
// removals in between: the removal that closes a gap must keep every later GUID findable.
// The digits are read eight bytes at a time: every byte value at every place of a GUID must give
// what reading them one by one gives (a digit of either case, anything else refused).
TEST(GuidRegistry, ParsesEveryByteAtEveryPlaceAsDigitByDigit) {
    const auto digitByDigit = [](const std::string &g, TGuidRegistry::TBits &bits) {
        if (g.size() != 36)
            return false;
        std::uint64_t words[2] = {0, 0};
        int digits = 0;
        for (std::size_t i = 0; i < g.size(); ++i) {
            const char c = g[i];
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                if (c != '-')
                    return false;
                continue;
            }
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                return false;
            std::uint64_t &w = words[digits++ / 16];
            w = w << 4 | static_cast<std::uint64_t>(d);
        }
        bits = {words[0], words[1]};
        return true;
    };
    for (const std::string base :
         {"01234567-89ab-cdef-0123-456789ABCDEF", "FEDCBA98-7654-3210-fedc-ba9876543210"})
        for (std::size_t place = 0; place < base.size(); ++place)
            for (int b = 0; b < 256; ++b) {
                std::string g = base;
                g[place] = static_cast<char>(b);
                TGuidRegistry::TBits expected{1, 1}, got{1, 1};
                const bool ok = digitByDigit(g, expected);
                ASSERT_EQ(TGuidRegistry::ParseBits(g, got), ok) << place << " " << b;
                if (ok) {
                    ASSERT_EQ(got, expected) << place << " " << b;
                }
            }
    TGuidRegistry::TBits bits;
    ASSERT_TRUE(TGuidRegistry::ParseBits("01234567-89ab-cdef-0123-456789ABCDEF", bits));
    EXPECT_EQ(bits.High, 0x0123456789ABCDEFull);
    EXPECT_EQ(bits.Low, 0x0123456789ABCDEFull);
}

TEST(GuidRegistry, AnswersAsASetOfUpperCasedTexts) {
    TGuidRegistry registry;
    std::set<std::string> expected;
    std::mt19937 random(7);
    const auto guidText = [](unsigned n, bool lower) {
        char text[40];
        std::snprintf(text, sizeof text,
                      lower ? "%08x-0000-4000-8000-%012x" : "%08X-0000-4000-8000-%012X", n % 5, n);
        return std::string(text);
    };
    std::vector<std::string> texts;
    for (unsigned n = 0; n < 3000; ++n)
        texts.push_back(guidText(n * 7919u % 4096u, n % 3 == 0));
    texts.push_back("00000000-0000-0000-0000-000000000000");
    for (const char *other : {"{E222EF87-A668-41CF-98E7-2D37E587BAE6}", "abc", "Guid-1", "GUID-1",
                              "e222ef87-a668-41cf-98e7-2d37e587bae", "é-guid"})
        texts.push_back(other);
    for (int round = 0; round < 20000; ++round) {
        const std::string &text = texts[random() % texts.size()];
        const std::string folded = UpperCase(text);
        if (random() % 3 == 0) {
            registry.Remove(text);
            expected.erase(folded);
        } else {
            EXPECT_EQ(registry.Insert(text), expected.insert(folded).second) << text;
        }
        ASSERT_EQ(registry.Count(), expected.size());
    }
    for (const std::string &text : texts)
        EXPECT_EQ(registry.Contains(LowerCase(text)), expected.count(UpperCase(text)) != 0) << text;
}

// What one read added is taken back whole, and only that.
TEST(GuidRegistry, TakesBackWhatOneReadAdded) {
    TGuidRegistry registry;
    const std::string before = "E222EF87-A668-41CF-98E7-2D37E587BAE6";
    registry.Add(before);
    registry.Add("older text");
    TGuidRegistry::TAdded added;
    EXPECT_TRUE(registry.Insert("361CAB4E-42AB-4375-BC1C-8251026385B4", &added));
    EXPECT_FALSE(registry.Insert(LowerCase(before), &added)); // there already: not noted
    EXPECT_TRUE(registry.Insert("new text", &added));
    EXPECT_FALSE(registry.Insert("OLDER TEXT", &added));
    EXPECT_EQ(registry.Count(), 4u);
    registry.Remove(added);
    EXPECT_EQ(registry.Count(), 2u);
    EXPECT_TRUE(registry.Contains(before));
    EXPECT_TRUE(registry.Contains("Older Text"));
    EXPECT_FALSE(registry.Contains("361cab4e-42ab-4375-bc1c-8251026385b4"));
    // A moved registry leaves an empty one behind.
    TGuidRegistry moved = std::move(registry);
    EXPECT_EQ(moved.Count(), 2u);
    EXPECT_EQ(registry.Count(), 0u); // NOLINT: checked on purpose after the move
    EXPECT_FALSE(registry.Contains(before));
}

} // namespace
} // namespace calv::test
