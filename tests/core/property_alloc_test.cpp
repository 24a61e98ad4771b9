// Getters outside an uncertainty run allocate nothing: the balance reads thousands of values per
// month and zone. Every allocation of this test program is counted.
#include "element_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operator new hands out malloc's memory, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
} // namespace

void *operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

namespace calv::test {
namespace {

// An uncertain input whose override key is longer than a short string holds.
class TNightWall : public TKind<TNightWall, TElement, eltElemEnvWalls> {
public:
    static constexpr PropDecl Decls[] = {
        Real("SAir_Change_Night", "0.5").Uncertain(),
        RealList("Monthly", "1,2,3,4,5,6,7,8,9,10,11,12"),
    };
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto SAir_Change_Night = Table.Id<Real>("SAir_Change_Night");
    static constexpr auto Monthly = Table.Id<RealList>("Monthly");
};

class GetterAllocations : public ElementFixture {
protected:
    GetterAllocations() {
        services.Registry.Register<TNightWall>(eltElemEnvWalls);
        wall = &static_cast<TNightWall &>(Add(eltElemEnvWalls, *building, "Mur"));
    }
    TNightWall *wall;
};

TEST_F(GetterAllocations, NoneOutsideAnUncertaintyRun) {
    long double sum = 0;
    const long long before = g_allocations.load();
    for (int i = 0; i < 100; ++i) {
        sum += wall->Get(TNightWall::SAir_Change_Night);
        for (std::size_t m = 0; m < wall->GetCount(TNightWall::Monthly); ++m)
            sum += wall->GetItem(TNightWall::Monthly, m);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(sum, 100 * (0.5L + 78));
    // In a run the input is drawn under its key: that is where keys are built.
    services.Overrides.Start(true);
    const long double drawn = wall->Get(TNightWall::SAir_Change_Night);
    EXPECT_EQ(services.Overrides.Find(wall->OverrideKey("SAir_Change_Night")), drawn);
}

} // namespace
} // namespace calv::test
