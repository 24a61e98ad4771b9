// The calculation as a function of the project it is given: two projects calculated at once on
// two threads print what they print one after the other, and a calculation leaves no zone in a
// standard-values mode of its own.
#include "building/heated_zone.h"
#include "commands/calc_command.h"
#include "core/kinds.h"
#include "datamodule/datamodule.h"
#include "datamodule/zone_calculation.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace calv::test {
namespace {

struct TRun {
    std::string Project;
    int Norm;
};

// Every run of the list in turn, on a data module of the calling thread's own: what each prints
// (status, output, messages).
std::vector<std::string> CalculateInTurn(const std::vector<TRun> &runs, const std::string &tag) {
    TReferenceDataModule session(tag, false);
    std::vector<std::string> printed;
    for (const TRun &run : runs) {
        TCalcOptions options;
        options.Norm = run.Norm;
        options.Months = true;
        std::ostringstream out, err;
        const int status = RunCalc(*session.Dm, run.Project, options, out, err);
        printed.push_back(std::to_string(status) + "\n" + out.str() + err.str());
    }
    return printed;
}

TEST(CalcContext, TwoProjectsOnTwoThreadsPrintWhatTheyPrintOneAfterTheOther) {
    // Two different projects, each under several standards (SIA proof, Minergie with its two
    // modes, EN 13790, Italian), so that the threads' passes overlap in every kind of work.
    std::vector<TRun> house, flats;
    for (const int norm : {1, 2, 4, 5, 0}) {
        house.push_back({ExamplesFolder() + "/house.bld", norm});
        flats.push_back({ExamplesFolder() + "/two_zones.bld", norm});
    }
    const std::vector<std::string> houseAlone = CalculateInTurn(house, "ctx_house");
    const std::vector<std::string> flatsAlone = CalculateInTurn(flats, "ctx_flats");
    ASSERT_EQ(houseAlone.front().substr(0, 2), "0\n") << houseAlone.front();
    ASSERT_EQ(flatsAlone.front().substr(0, 2), "0\n") << flatsAlone.front();
    ASSERT_NE(houseAlone, flatsAlone);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> houseNow, flatsNow;
        std::array<std::exception_ptr, 2> failures;
        std::thread a([&] {
            try {
                houseNow = CalculateInTurn(house, "ctx_house_t");
            } catch (...) {
                failures[0] = std::current_exception();
            }
        });
        std::thread b([&] {
            try {
                flatsNow = CalculateInTurn(flats, "ctx_flats_t");
            } catch (...) {
                failures[1] = std::current_exception();
            }
        });
        a.join();
        b.join();
        for (const std::exception_ptr &failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        ASSERT_EQ(houseNow.size(), houseAlone.size());
        ASSERT_EQ(flatsNow.size(), flatsAlone.size());
        for (std::size_t i = 0; i < house.size(); ++i) {
            EXPECT_EQ(FirstDifference(houseAlone[i], houseNow[i]), "") << "norm " << house[i].Norm;
            EXPECT_EQ(FirstDifference(flatsAlone[i], flatsNow[i]), "") << "norm " << flats[i].Norm;
        }
    }
}

TEST(CalcContext, NoZoneKeepsAModeOfTheCalculation) {
    // Minergie calculates its zones in mode 2 and then in the proof's mode 1 for the comparison;
    // afterwards each zone reads the values of its own standard again, whatever mode the
    // calculation took last. The comparison (mode 0) and the proof (mode 1) alike.
    const struct {
        int Norm;
        int Mode;
    } cases[] = {{2, 2}, {3, 3}, {0, 0}, {1, 1}, {4, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Norm);
        TReferenceDataModule session("ctx_modes", false);
        TCalcOptions options;
        options.Norm = c.Norm;
        std::ostringstream out, err;
        ASSERT_EQ(RunCalc(*session.Dm, ExamplesFolder() + "/two_zones.bld", options, out, err), 0)
            << err.str();
        // Read under the standard the command was given, as the command reads it.
        const std::unique_ptr<TCalcPass> context = OpenNormContext(*session.Dm, c.Norm);
        int zones = 0;
        for (const auto &child : session.Dm->Building()->Children())
            if (const auto *zone = dynamic_cast<const TElemZoneHeated *>(child.get())) {
                ++zones;
                EXPECT_EQ(zone->StandardValuesMode(), c.Mode) << zone->Name();
            }
        EXPECT_EQ(zones, 2);
    }
}

} // namespace
} // namespace calv::test
