#include <array>
#include <cstdio>

#include "app/app.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "text/ascii.h"

namespace vellora::svc {

namespace {

// The table below fills these fields by position, and all have the same type, so reordering them
// would silently put values under the wrong names. The pointers refer to string literals, which
// live as long as the program.
struct Branch {
    const char* ifsc;
    const char* bank;
    const char* branch;
    const char* city;
    const char* district;
    const char* state;
    const char* address;
    const char* micr;
};

// A small fixture of real branch codes: the stand-in answers these and nothing else.
constexpr std::array<Branch, 8> kBranches{{
    {"SBIN0000001", "State Bank of India", "KOLKATA MAIN", "KOLKATA", "KOLKATA", "WEST BENGAL",
     "SAMRIDDHI BHAWAN, 1 STRAND ROAD, KOLKATA 700001", "700002021"},
    {"SBIN0001707", "State Bank of India", "PARLIAMENT STREET", "NEW DELHI", "NEW DELHI", "DELHI",
     "11 SANSAD MARG, NEW DELHI 110001", "110002087"},
    {"HDFC0000408", "HDFC Bank", "VASAI WEST", "THANE", "THANE", "MAHARASHTRA",
     "GF MANGESH BHUVAN, GURU NANAK NAGAR, AMBADI ROAD, VASAI (WEST) 401202", "400240061"},
    {"HDFC0000861", "HDFC Bank", "ALLAHABAD - CHOWK", "ALLAHABAD", "ALLAHABAD", "UTTAR PRADESH",
     "4/58, ZERO ROAD (SHIV CHARANLAL ROAD) CHOWK, ALLAHABAD", "211240003"},
    {"HDFC0000332", "HDFC Bank", "PATNA CITY", "PATNA", "PATNA", "BIHAR",
     "MAA SAKAMBHRI COMPLEX, ASHOK RAJ PATH, SABZI BAZAR, PATNA CITY 800008", "800240004"},
    {"HDFC0004842", "HDFC Bank", "MADURAVOYAL", "CHENNAI", "CHENNAI", "TAMIL NADU",
     "NO 442 PH ROAD, GROUND FLOOR, MADURAVOYAL, CHENNAI 600095", "600240111"},
    {"HDFC0000855", "HDFC Bank", "FEROZEPUR ROAD", "LUDHIANA", "LUDHIANA", "PUNJAB",
     "ADJOINING SHAMSHER AVENUE, FEROZEPUR ROAD, LUDHIANA", "141240006"},
    {"HDFC0000644", "HDFC Bank", "TONK ROAD", "JAIPUR", "JAIPUR", "RAJASTHAN",
     "A-1, LAL KOTHI, DISTRICT SHOPPING CENTRE, SHREE PLAZA, TONK ROAD, JAIPUR 302015", "302240005"},
}};

}  // namespace

void registerOriginRoutes(Router& router, bool testClock) {
    // Clients measure their clock offset from `ts`, so it must be the service clock, offset included.
    router.get("/cdn-cgi/trace", Access::Public, [](Context& ctx) {
        const auto ms = ctx.app().clock().nowUnixMs();
        char ts[48];
        // Writes seconds and a three-digit fraction: 1700000000005 ms becomes "1700000000.005".
        // Without the zero padding it would read ".5", half a second instead of five milliseconds.
        std::snprintf(ts, sizeof ts, "%lld.%03lld", static_cast<long long>(ms / 1000),
                      static_cast<long long>(((ms % 1000) + 1000) % 1000));
        std::string body = "fl=vellora-local\nh=" + ctx.request().get_header_value("Host") +
                           "\nip=" + ctx.request().remote_addr + "\nts=" + ts +
                           "\nvisit_scheme=http\nhttp=http/1.1\nloc=IN\n";
        ctx.text(body, "text/plain; charset=utf-8");
    });

    router.get(R"(/ifsc/([^/]*))", Access::Public, [](Context& ctx) {
        // The table's codes are in upper case, so the request is raised to match and lower-case
        // codes are found too.
        const std::string code = text::asciiUpper(ctx.capture(1));
        for (const auto& b : kBranches) {
            if (code == b.ifsc) {
                // BANKCODE is not stored; it is cut from the first four characters of the branch
                // code, so "SBIN0000001" gives "SBIN".
                ctx.json({{"IFSC", b.ifsc},
                          {"BANK", b.bank},
                          {"BANKCODE", std::string(b.ifsc, 4)},
                          {"BRANCH", b.branch},
                          {"CITY", b.city},
                          {"DISTRICT", b.district},
                          {"STATE", b.state},
                          {"ADDRESS", b.address},
                          {"MICR", b.micr}});
                return;
            }
        }
        // The body is a bare JSON string, quotes included, not an object. An empty code also ends
        // here, because the route pattern allows one.
        ctx.json("Not Found", 404);
    });

    // Everything registered below this return is for tests, so a route meant for normal running
    // has to go above it.
    if (!testClock) return;
    // Tests only (--enable-test-clock): read or move the service clock without a restart.
    router.get("/__test/clock", Access::Public, [](Context& ctx) {
        ctx.ok({{"offsetMs", ctx.app().clock().offsetMs()}, {"now", isoUtc(ctx.app().clock().nowUnix())}});
    });
    router.put("/__test/clock", Access::Public, [](Context& ctx) {
        const auto offset = optInt(ctx.body(), "offsetMs");
        // Tests for presence, so an offset of 0 is accepted and sets the clock's offset back to
        // zero.
        if (!offset) throw badRequest("Field 'offsetMs' is required");
        ctx.app().clock().setOffsetMs(*offset);
        // `now` is read after the offset is set, so the answer shows the moved time.
        ctx.ok({{"offsetMs", *offset}, {"now", isoUtc(ctx.app().clock().nowUnix())}}, "Clock moved");
    });
}

}  // namespace vellora::svc
