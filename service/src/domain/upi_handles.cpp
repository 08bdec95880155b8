#include "domain/upi_handles.h"

#include <algorithm>
#include <array>

namespace vellora::svc {

namespace {

// Sorted, so a lookup is a binary search. Grouped by app in the catalogue; here only the handles matter.
constexpr auto kHandles = [] {
    std::array<std::string_view, 83> h{
        "okaxis",       "okhdfcbank", "okicici",     "oksbi",  // Google Pay
        "ybl",          "ibl",        "axl",                   // PhonePe
        "paytm",        "ptyes",      "ptaxis",      "pthdfc",
        "ptsbi",                                                // Paytm
        "apl",          "yapl",       "rapl",                   // Amazon Pay
        "axisb",        "yescred",    "cbcred",                 // CRED
        "waicici",      "waaxis",     "wahdfcbank",  "wasbi",   // WhatsApp Pay
        "upi",                                                  // BHIM
        "superyes",     "superaxis",                            // super.money
        "tapicici",     "tataneu",                              // Tata Neu
        "slice",        "sliceaxis",  "slicepay",    "slc",     // Slice
        "yesg",         "fifederal",  "jupiteraxis", "fkaxis",  // Groww Pay, Fi, Jupiter, Flipkart
        "ikwik",        "mbk",        "freecharge",  "abfspay",
        "bajajfinserv",  // MobiKwik, Freecharge, Bajaj
        "inhdfc",       "cheqaxis",   "fam",         "fampay",
        "mvhdfc",       "naviaxis",                             // INDmoney … Navi
        "niyoicici",    "pingpay",    "hfaxis",      "yespop",  // Niyo, Samsung, Hero, POPclub
        "sbi",          "hdfcbank",   "hdfc",        "icici",
        "axisbank",     "axis",  // banks
        "kotak",        "kotak811",   "kmbl",        "barodampay",
        "barodapay",    "pnb",  //
        "indus",        "indie",      "yesbank",     "yes",
        "federal",      "idbi",  //
        "canara",       "cnrb",       "unionbank",   "unionbankofindia",
        "uboi",  //
        "indianbank",   "allbank",    "aubank",      "bandhan",
        "dbs",  //
        "idfcbank",     "idfcfirst",  "rbl",         "postpe",
        "bpaxis",  //
    };
    std::sort(h.begin(), h.end());
    return h;
}();
static_assert(std::none_of(kHandles.begin(), kHandles.end(), [](std::string_view s) { return s.empty(); }),
              "every handle slot is filled");
static_assert(std::adjacent_find(kHandles.begin(), kHandles.end()) == kHandles.end(), "no handle twice");

}  // namespace

bool isKnownUpiHandle(std::string_view handle) {
    return std::binary_search(kHandles.begin(), kHandles.end(), handle);
}

}  // namespace vellora::svc
