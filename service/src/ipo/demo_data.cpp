// The demo catalogue: fictional companies whose issues are shaped like Indian issues of 2024-25 (price
// bands, lots, issue sizes, registrars, subscription and GMP paths), laid out around "today" so every run
// has open, upcoming and closed IPOs on both boards.
#include <random>

#include "ipo_internal.h"

namespace vellora::ipo {

using namespace impl;

namespace {

// Registrars are stored by name, so the catalogue blocks share one spelling of each. kRegistrars
// in generatedIpos repeats the first four and has to be changed along with them if the wording is
// to stay the same.
constexpr const char* kKfin = "KFin Technologies Ltd";
constexpr const char* kMufg = "MUFG Intime India Pvt Ltd (Link Intime)";
constexpr const char* kBigshare = "Bigshare Services Pvt Ltd";
constexpr const char* kSkyline = "Skyline Financial Services Pvt Ltd";
constexpr const char* kMaashitla = "Maashitla Securities Pvt Ltd";
constexpr const char* kPurva = "Purva Sharegistry (India) Pvt Ltd";
constexpr const char* kCameo = "Cameo Corporate Services Ltd";

// SME issues after the 2025 rules: bids of at least two lots, a market maker's share, and a smaller
// institutional portion.
IssueModel sme(IssueModel s) {
    // Works on a copy and overwrites these fields whatever the block had set, so SME blocks call
    // it last, in their push_back, and leave faceValue out. Fields not named here, such as the
    // price, lot and timetable, pass through as they were.
    s.sme = true;
    s.minLots = 2;
    s.faceValue = 10;
    // These quotas are fractions of 1, not percentages, while the employee and shareholder quotas
    // set in the blocks below are numbers of shares.
    s.quotas.qib = 0.30;
    s.quotas.nii = 0.20;
    s.quotas.anchorOfQib = 0.60;
    s.quotas.marketMaker = 0.05;
    return s;
}

// Each company is built in its own block from a fresh IssueModel, so a field that a block leaves
// out keeps the type's default and cannot take over the previous company's value. Ids run from
// 1001 to 1017; they must stay below 100001, where generatedIpos starts, if both sets are to be
// used together without a clash.
std::vector<IssueModel> demoIssues() {
    std::vector<IssueModel> out;

    // --- Open, mainboard -------------------------------------------------------------------------
    {
        IssueModel s;
        s.id = 1001, s.symbol = "MEGHLOG", s.name = "Meghdoot Logistics Ltd", s.registrar = kKfin;
        s.sector = "Logistics and warehousing", s.city = "Andheri East, Mumbai, Maharashtra 400093";
        // Offsets are counted from the day passed to demoIpos: 0 is that day and negative values
        // lie before it. An end of 0 makes it the last day of bidding.
        s.startOffset = -2, s.endOffset = 0;  // closes today
        s.minPrice = 421, s.maxPrice = 443, s.lotSize = 33, s.faceValue = 2;
        // At maxPrice the fresh issue comes to 13,544,018 * 443 = 5,999,999,974, or about ₹600
        // crore. A change of maxPrice calls for a new freshShares if the issue is to keep its
        // round size.
        s.freshShares = 13544018, s.ofsShares = 19200000, s.preIssueShares = 82000000;
        s.quotas.employeeShares = 120000;
        // The fifth entry goes with employeeShares and the sixth with shareholderShares:
        // throughout the catalogue each is 0 exactly when its reservation is not set. This issue
        // reserves shares for employees but not for shareholders, hence 6.2 and then 0.
        s.times = {96.3, 38.2, 27.9, 11.4, 6.2, 0};
        // The path runs from the oldest quote to the latest, so the last premium is 85, or 19.19%
        // of 443. The trend that applyGmp keeps runs the other way, newest first.
        s.gmpPath = {40, 55, 62, 70, 78, 85};
        // The fractions add up to 0.92; in every block that sets them the sum stays below 1, which
        // an edited block should keep to.
        s.use = {0.45, 0.25, 0, 0.22};
        s.epsPre = 14.2, s.navPerShare = 92, s.ronw = 16.8, s.roce = 19.4, s.debtToEquity = 0.42;
        s.ebitdaMargin = 14.5, s.patMargin = 6.8, s.yearFounded = 2004,
        s.managingDirector = "Rakesh Deshmukh";
        s.promoters = "Rakesh Deshmukh; Anjali Deshmukh; Deshmukh Family Trust";
        s.leadManagers = "Sahyog Capital Markets Ltd; Meridian Securities Ltd";
        s.about =
            "Meghdoot Logistics runs multi-modal freight and contract warehousing for consumer and auto "
            "companies, with 46 warehouses covering 9.2 million sq ft across 21 states.";
        s.strengths = {"Asset-light model with long-term warehouse leases and high utilisation",
                       "Top ten customers have stayed for more than seven years on average",
                       "Integrated rail, road and coastal freight network"};
        s.risks = {"Top ten customers bring 58% of revenue",
                   "Fuel prices and truck rentals move margins quickly",
                   "Leased warehouses can be lost at renewal"};
        s.peers = {{"Sagarmala Freightways Ltd", 3120.4, 18.6, 31.2, 14.9},
                   {"Pashchim Cargo Movers Ltd", 1845.7, 9.8, 27.4, 12.1}};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1002, s.symbol = "NILGIRI", s.name = "Nilgiri Renewables Ltd", s.registrar = kMufg;
        s.sector = "Renewable power", s.city = "Guindy, Chennai, Tamil Nadu 600032";
        s.startOffset = 0, s.endOffset = 2;  // opened today
        // One lot costs 142 * 105 = 14,910. Single lots of the mainboard issues in this catalogue
        // come to between 13,720 and 14,980 at maxPrice, so a changed price needs a new lotSize to
        // stay in that range.
        s.minPrice = 100, s.maxPrice = 105, s.lotSize = 142, s.faceValue = 10;
        s.freshShares = 76190476, s.ofsShares = 20000000, s.preIssueShares = 300000000;
        s.times = {4.1, 2.3, 3.1, 2.8, 0, 0};
        // The premium shrinks but stays above zero, while the quotes of issue 1001 rise, so the
        // open mainboard issues show both directions.
        s.gmpPath = {14, 12, 9, 8};
        s.use = {0.62, 0.20, 0, 0.15};
        s.epsPre = 2.9, s.navPerShare = 24, s.ronw = 12.1, s.roce = 10.8, s.debtToEquity = 1.85;
        s.ebitdaMargin = 78.2, s.patMargin = 21.4, s.yearFounded = 2011,
        s.managingDirector = "Karthik Raghavan";
        s.promoters = "Karthik Raghavan; Nilgiri Power Holdings Pvt Ltd";
        s.leadManagers = "Deccan Equity Advisors Pvt Ltd; Trident Capital Advisors Ltd";
        s.about =
            "Nilgiri Renewables develops and operates wind and solar plants in Tamil Nadu, Karnataka and "
            "Gujarat, with 1.4 GW operating and 900 MW under construction, selling power under long-term "
            "agreements.";
        s.strengths = {"Twenty-five year power purchase agreements with state utilities",
                       "Hybrid wind and solar sites raise plant load factors",
                       "In-house engineering and maintenance team"};
        s.risks = {"High leverage; debt to equity of 1.85",
                   "Payments from state distribution companies can be delayed",
                   "Output depends on wind and sunshine"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1003, s.symbol = "VINDHYA", s.name = "Vindhya Specialty Chemicals Ltd", s.registrar = kKfin;
        s.sector = "Specialty chemicals", s.city = "GIDC Ankleshwar, Gujarat 393002";
        s.startOffset = -1, s.endOffset = 1;
        s.minPrice = 1093, s.maxPrice = 1150, s.lotSize = 13, s.faceValue = 5;
        s.freshShares = 6000000, s.ofsShares = 10000000, s.preIssueShares = 52000000;
        // Both reserved portions are set here, so the last two entries of times, 3.1 and 6.8, are
        // both in use. The only other block with both is 1010.
        s.quotas.employeeShares = 25000, s.quotas.shareholderShares = 800000;
        s.times = {31.5, 12.4, 9.6, 4.2, 3.1, 6.8};
        // The grey market has not quoted this one.
        s.use = {0.55, 0.30, 0, 0.10};
        s.epsPre = 38.5, s.navPerShare = 265, s.ronw = 14.6, s.roce = 18.9, s.debtToEquity = 0.35;
        s.ebitdaMargin = 21.3, s.patMargin = 11.2, s.yearFounded = 1998, s.managingDirector = "Meera Joshi";
        s.promoters = "Vindhya Industries Ltd; Meera Joshi";
        s.leadManagers = "Meridian Securities Ltd; Vistara Corporate Finance Pvt Ltd";
        s.about =
            "Vindhya Specialty Chemicals makes fluorinated intermediates and agrochemical actives for "
            "customers in India, Europe and Japan, from two plants in Gujarat. Shareholders of its listed "
            "parent have a reserved portion.";
        s.strengths = {"Long approval cycles keep customers with qualified suppliers",
                       "Backward integration into key fluorine raw materials",
                       "Exports make up 61% of revenue"};
        s.risks = {"Plants are in one state; a shutdown would hit most output",
                   "Chinese competitors set prices in weak years",
                   "Hazardous processes carry environmental liabilities"};
        s.peers = {{"Satpura Fluorochem Ltd", 2410.3, 41.2, 38.7, 13.8}};
        out.push_back(s);
    }

    // --- Open, SME -------------------------------------------------------------------------------
    {
        IssueModel s;
        s.id = 1004, s.symbol = "SHREEJI", s.name = "Shreeji Agro Foods Ltd", s.registrar = kBigshare;
        // SME blocks name a single exchange, while the mainboard blocks leave the field at the
        // default of IssueModel. On a later administrator's write, checkRecord accepts NSE, BSE or
        // Both.
        s.exchange = "NSE", s.sector = "Packaged foods", s.city = "Rajkot, Gujarat 360003";
        s.startOffset = -2, s.endOffset = 0;  // closes today
        // A lot costs 1,000 * 126 = 126,000, so the two lots that sme() sets as the minimum come
        // to 252,000. The 3,200,000 shares on offer make 3,200 lots.
        s.minPrice = 120, s.maxPrice = 126, s.lotSize = 1000;
        s.freshShares = 3200000, s.preIssueShares = 8600000;
        s.times = {88.5, 190, 140, 120, 0, 0};
        s.gmpPath = {10, 18, 22, 24};
        s.use = {0.35, 0.15, 0.30, 0.15};
        s.epsPre = 9.6, s.navPerShare = 41, s.ronw = 24.8, s.roce = 22.1, s.debtToEquity = 0.9;
        s.ebitdaMargin = 11.4, s.patMargin = 5.9, s.yearFounded = 2012, s.managingDirector = "Hitesh Patel";
        s.promoters = "Hitesh Patel; Komal Patel";
        s.leadManagers = "Saraswati Merchant Bankers Ltd";
        s.about =
            "Shreeji Agro Foods processes groundnuts, sesame and spices and sells roasted snacks under "
            "its own brand in Gujarat and Maharashtra.";
        s.strengths = {"Own brand with 14,000 retail outlets",
                       "Processing plant close to the groundnut belt"};
        s.risks = {"Crop prices swing with the monsoon", "Working capital heavy business"};
        out.push_back(sme(s));
    }
    {
        IssueModel s;
        s.id = 1005, s.symbol = "TRINETRA", s.name = "Trinetra Precision Engineering Ltd",
        s.registrar = kSkyline;
        s.exchange = "BSE", s.sector = "Engineering components",
        s.city = "Bhosari MIDC, Pune, Maharashtra 411026";
        s.startOffset = 0, s.endOffset = 2;  // opened today
        // A lot costs 1,600 * 85 = 136,000, and 3,840,000 shares are exactly 2,400 lots. The share
        // counts on offer in all SME blocks are whole multiples of the lot size, so a new lotSize
        // has to divide them again.
        s.minPrice = 81, s.maxPrice = 85, s.lotSize = 1600;
        s.freshShares = 3840000, s.preIssueShares = 10200000;
        s.times = {1.2, 0.6, 0.9, 1.4, 0, 0};
        // The premium crosses zero into a discount, so code that reads the path must accept
        // negative values: -4 on a maxPrice of 85 is -4.71%.
        s.gmpPath = {2, -3, -4};
        s.use = {0.50, 0.20, 0.15, 0.10};
        s.epsPre = 5.1, s.navPerShare = 29, s.ronw = 17.6, s.roce = 15.2, s.debtToEquity = 1.1;
        s.ebitdaMargin = 16.8, s.patMargin = 6.1, s.yearFounded = 2009,
        s.managingDirector = "Sanjay Kulkarni";
        s.promoters = "Sanjay Kulkarni; Vaishali Kulkarni";
        s.leadManagers = "Vistara Corporate Finance Pvt Ltd";
        s.about =
            "Trinetra Precision Engineering machines transmission and brake parts for tractor and "
            "commercial vehicle makers.";
        s.strengths = {"Approved vendor for three tractor makers", "CNC machining with in-house tool room"};
        s.risks = {"Two customers bring 64% of revenue", "Tractor demand follows farm incomes"};
        out.push_back(sme(s));
    }
    {
        IssueModel s;
        s.id = 1006, s.symbol = "KALPHEALTH", s.name = "Kalpavriksh Healthcare Ltd", s.registrar = kMaashitla;
        s.exchange = "NSE", s.sector = "Hospitals", s.city = "Vaishali Nagar, Jaipur, Rajasthan 302021";
        s.startOffset = -1, s.endOffset = 1;
        s.minPrice = 144, s.maxPrice = 152, s.lotSize = 800;
        // This is the only SME block with both a fresh part and an offer for sale: 2,160,000 +
        // 400,000 = 2,560,000 shares, or 3,200 lots of 800.
        s.freshShares = 2160000, s.ofsShares = 400000, s.preIssueShares = 6400000;
        s.times = {22, 48, 35, 41, 0, 0};
        s.gmpPath = {20, 24, 28, 30};
        s.use = {0.60, 0.20, 0, 0.15};
        s.epsPre = 11.8, s.navPerShare = 66, s.ronw = 18.2, s.roce = 16.4, s.debtToEquity = 0.6;
        s.ebitdaMargin = 19.5, s.patMargin = 9.3, s.yearFounded = 2014,
        s.managingDirector = "Dr Naveen Sharma";
        s.promoters = "Dr Naveen Sharma; Dr Ritu Sharma";
        s.leadManagers = "Saraswati Merchant Bankers Ltd";
        s.about =
            "Kalpavriksh Healthcare runs two multi-speciality hospitals with 260 beds in Jaipur and is "
            "adding a cancer care wing.";
        s.strengths = {"High bed occupancy of 78%", "Empanelled with state and central health schemes"};
        s.risks = {"Government scheme payments arrive late", "Dependence on a few senior doctors"};
        out.push_back(sme(s));
    }

    // --- Upcoming --------------------------------------------------------------------------------
    {
        IssueModel s;
        s.id = 1007, s.symbol = "AAROHAN", s.name = "Aarohan Digital Payments Ltd", s.registrar = kKfin;
        s.sector = "Payments technology", s.city = "Koramangala, Bengaluru, Karnataka 560034";
        s.startOffset = 1, s.endOffset = 3;
        s.minPrice = 270, s.maxPrice = 284, s.lotSize = 52, s.faceValue = 1;
        s.freshShares = 24647887, s.ofsShares = 30000000, s.preIssueShares = 210000000;
        s.quotas.employeeShares = 180000;
        // The entries are filled in although bidding has not begun, as in the other upcoming
        // blocks, so a filled times is no sign that an issue is open.
        s.times = {160, 70, 55, 18, 4.5, 0};
        s.gmpPath = {30, 38, 45, 52, 55};
        s.use = {0.30, 0, 0.20, 0.24};
        s.epsPre = 3.4, s.navPerShare = 38, s.ronw = 9.8, s.roce = 11.6, s.debtToEquity = 0.05;
        s.ebitdaMargin = 8.4, s.patMargin = 5.2, s.yearFounded = 2015, s.managingDirector = "Priya Menon";
        s.promoters = "Priya Menon; Arjun Rao";
        s.leadManagers =
            "Sahyog Capital Markets Ltd; Deccan Equity Advisors Pvt Ltd; Meridian Securities Ltd";
        s.about =
            "Aarohan runs payment gateways, point-of-sale devices and UPI merchant services for 18 lakh "
            "merchants.";
        s.strengths = {"Processes over ₹3 lakh crore of payments a year",
                       "Profitable for the last two years"};
        s.risks = {"Payment rules and interchange fees are set by regulators",
                   "Competition from bank-owned gateways"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1008, s.symbol = "SAHYADRI", s.name = "Sahyadri Cold Chain Ltd", s.registrar = kPurva;
        s.exchange = "BSE", s.sector = "Cold storage", s.city = "Nashik, Maharashtra 422010";
        s.startOffset = 2, s.endOffset = 4;
        s.minPrice = 51, s.maxPrice = 54, s.lotSize = 2400;
        s.freshShares = 3600000, s.preIssueShares = 9800000;
        s.times = {5.2, 14.8, 11.3, 9.7, 0, 0};
        s.gmpPath = {6, 8};
        s.gmpLeadDays = 1;  // not quoted yet
        s.use = {0.65, 0.15, 0, 0.12};
        s.epsPre = 3.9, s.navPerShare = 21, s.ronw = 15.1, s.roce = 13.7, s.debtToEquity = 1.4;
        s.ebitdaMargin = 28.4, s.patMargin = 8.8, s.yearFounded = 2016, s.managingDirector = "Ganesh Pawar";
        s.promoters = "Ganesh Pawar; Sunita Pawar";
        s.leadManagers = "Vistara Corporate Finance Pvt Ltd";
        s.about = "Sahyadri Cold Chain runs grape and onion cold stores and reefer trucks around Nashik.";
        s.strengths = {"Stores sit next to export grape clusters", "Long-term contracts with exporters"};
        s.risks = {"Seasonal utilisation", "Power costs are a large share of expenses"};
        out.push_back(sme(s));
    }
    {
        IssueModel s;
        s.id = 1009, s.symbol = "BRAHMINFRA", s.name = "Brahmaputra Infra Projects Ltd", s.registrar = kMufg;
        s.sector = "Construction", s.city = "Dispur, Guwahati, Assam 781006";
        s.startOffset = 4, s.endOffset = 6;
        s.minPrice = 204, s.maxPrice = 215, s.lotSize = 69;
        s.freshShares = 23255813, s.preIssueShares = 71000000;
        // No gmpPath follows, as in 1003 and 1017, so the upcoming, open and closed groups each
        // have one issue without a premium.
        s.times = {12.5, 8.1, 6.4, 3.9, 0, 0};
        s.use = {0.25, 0.35, 0.20, 0.15};
        s.epsPre = 12.3, s.navPerShare = 88, s.ronw = 14.1, s.roce = 17.5, s.debtToEquity = 0.8;
        s.ebitdaMargin = 13.2, s.patMargin = 6.4, s.yearFounded = 2003, s.managingDirector = "Bhaskar Baruah";
        s.promoters = "Bhaskar Baruah; Baruah Holdings Pvt Ltd";
        s.leadManagers = "Trident Capital Advisors Ltd; Meridian Securities Ltd";
        s.about =
            "Brahmaputra Infra Projects builds roads, bridges and water supply schemes in the north-east "
            "and has an order book of ₹4,850 crore.";
        s.strengths = {"Order book of 3.1 times last year's revenue", "Own equipment bank of 900 machines"};
        s.risks = {"Most orders come from government agencies", "Monsoon shortens the working season"};
        out.push_back(s);
    }

    // --- Closed ----------------------------------------------------------------------------------
    {
        IssueModel s;
        s.id = 1010, s.symbol = "SUVARNAHFL", s.name = "Suvarna Housing Finance Ltd", s.registrar = kKfin;
        s.sector = "Housing finance", s.city = "Viman Nagar, Pune, Maharashtra 411014";
        s.startOffset = -12, s.endOffset = -10;
        s.minPrice = 66, s.maxPrice = 70, s.lotSize = 214;
        // preIssueShares is beyond the range of a 32-bit integer here, so the field and any sums
        // built on it need 64 bits. At 70 the fresh part is worth about ₹3,560 crore and the offer
        // for sale about ₹3,000 crore.
        s.freshShares = 508571428, s.ofsShares = 428571428, s.preIssueShares = 7814285714;
        // At maxPrice the shareholder portion is 71,428,571 * 70, about ₹500 crore, and the
        // employee portion about ₹20 crore. This is also the only block that sets the qib quota
        // itself instead of leaving it to the default or to sme().
        s.quotas.shareholderShares = 71428571, s.quotas.employeeShares = 2857142;
        s.quotas.qib = 0.48;
        s.times = {209.36, 44.1, 38.3, 7.41, 2.13, 18.54};
        s.gmpPath = {55, 62, 68, 72, 75, 78};
        s.gmpLeadDays = 4;
        // Listing at 150 on a maxPrice of 70 is a gain of 80 / 70, or 114.29%, and 139.5 is still
        // 99.29% up. Blocks whose issues have not listed leave both prices out.
        s.listingPrice = 150, s.currentPrice = 139.5;
        s.use = {0, 0, 0.98, 0};
        s.epsPre = 2.2, s.navPerShare = 16.4, s.ronw = 14.6, s.roce = 9.2, s.debtToEquity = 5.7;
        s.ebitdaMargin = 88.1, s.patMargin = 22.4, s.yearFounded = 2008, s.managingDirector = "Atul Jain";
        s.promoters = "Suvarna Finance Ltd";
        s.leadManagers =
            "Sahyog Capital Markets Ltd; Deccan Equity Advisors Pvt Ltd; Meridian Securities Ltd; Trident "
            "Capital "
            "Advisors Ltd";
        s.about =
            "Suvarna Housing Finance lends for home purchase, lease rental discounting and developer "
            "finance, with assets under management of ₹97,000 crore. The fresh issue augments its "
            "capital base for onward lending.";
        s.strengths = {"Gross NPA under 0.3%", "AAA rated borrowing programme",
                       "Parent's brand and customer franchise"};
        s.risks = {"Interest rate moves squeeze spreads", "Developer loans are concentrated in a few cities"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1011, s.symbol = "KAVERIMOTR", s.name = "Kaveri Motors India Ltd", s.registrar = kKfin;
        s.sector = "Passenger vehicles", s.city = "Sriperumbudur, Kancheepuram, Tamil Nadu 602105";
        s.startOffset = -22, s.endOffset = -20;
        s.minPrice = 1865, s.maxPrice = 1960, s.lotSize = 7;
        // There is no fresh issue, so freshShares is left out, and use with it, since an offer for
        // sale brings the company no money to spend. The offer alone is 142,194,700 * 1,960, about
        // ₹27,870 crore.
        s.ofsShares = 142194700, s.preIssueShares = 812541100;
        s.quotas.employeeShares = 778400;
        s.times = {6.97, 0.62, 0.56, 0.50, 1.74, 0};
        // The grey market premium fell from ₹570 to a discount by the listing.
        s.gmpPath = {570, 480, 350, 250, 150, 100, 65, 45, 20, 0, -25, -40};
        s.gmpLeadDays = 12;
        // The last quote of -40 pointed to 1960 - 40 = 1920. Listing at 1934 is a loss of 1.33%
        // against maxPrice, and 1812 is one of 7.55%.
        s.listingPrice = 1934, s.currentPrice = 1812;
        s.epsPre = 69.4, s.navPerShare = 131, s.ronw = 41.8, s.roce = 52.3, s.debtToEquity = 0.06;
        s.ebitdaMargin = 13.1, s.patMargin = 8.3, s.yearFounded = 1996, s.managingDirector = "Vikram Iyer";
        s.promoters = "Kaveri Motor Company (parent)";
        s.leadManagers = "Sahyog Capital Markets Ltd; Meridian Securities Ltd; Trident Capital Advisors Ltd";
        s.about =
            "Kaveri Motors India is the country's second largest passenger car maker, with two plants "
            "and an annual capacity of 8.2 lakh vehicles. The issue is an offer for sale by the parent.";
        s.strengths = {"Strong SUV portfolio and dealer network", "Nearly debt free"};
        s.risks = {"Royalty payments to the parent", "Slowing demand for entry-level cars",
                   "The whole issue is an offer for sale"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1012, s.symbol = "SHIVALIK", s.name = "Shivalik Textiles Ltd", s.registrar = kBigshare;
        s.exchange = "NSE", s.sector = "Textiles", s.city = "Ludhiana, Punjab 141003";
        s.startOffset = -3, s.endOffset = -1;  // allotment today, listing in two days
        s.minPrice = 95, s.maxPrice = 100, s.lotSize = 1200;
        // 2,880,000 shares in lots of 1,200 are 2,400 lots; one lot costs 120,000 and the two-lot
        // minimum 240,000.
        s.freshShares = 2880000, s.preIssueShares = 7600000;
        s.times = {45.2, 310, 220, 155, 0, 0};
        s.gmpPath = {15, 22, 28, 32};
        s.use = {0.40, 0.25, 0.20, 0.10};
        s.epsPre = 8.2, s.navPerShare = 37, s.ronw = 22.4, s.roce = 19.8, s.debtToEquity = 0.7;
        s.ebitdaMargin = 12.6, s.patMargin = 6.3, s.yearFounded = 2007, s.managingDirector = "Gurpreet Singh";
        s.promoters = "Gurpreet Singh; Harleen Kaur";
        s.leadManagers = "Saraswati Merchant Bankers Ltd";
        s.about = "Shivalik Textiles knits and dyes cotton and blended fabric for winter wear brands.";
        s.strengths = {"Solar power covers 40% of its energy use", "Long relationships with brands"};
        s.risks = {"Seasonal demand", "Cotton yarn prices"};
        out.push_back(sme(s));
    }
    {
        IssueModel s;
        s.id = 1013, s.symbol = "GANGAPIPES", s.name = "Ganga Pipes and Fittings Ltd", s.registrar = kMufg;
        s.sector = "Building materials", s.city = "Kanpur, Uttar Pradesh 208022";
        s.startOffset = -4, s.endOffset = -2;  // allotment out, lists tomorrow
        s.minPrice = 290, s.maxPrice = 305, s.lotSize = 49;
        // The fresh part is 13,114,754 * 305 = 3,999,999,970, about ₹400 crore. Neither this block
        // nor 1012 sets a listingPrice, since both sit between close and listing; moving their
        // offsets further back calls for one.
        s.freshShares = 13114754, s.ofsShares = 10000000, s.preIssueShares = 48000000;
        s.times = {28.4, 19.5, 14.2, 6.3, 0, 0};
        s.gmpPath = {35, 30, 22, 18, 16};
        s.use = {0.50, 0.30, 0, 0.15};
        s.epsPre = 13.4, s.navPerShare = 96, s.ronw = 14.9, s.roce = 18.2, s.debtToEquity = 0.55;
        s.ebitdaMargin = 12.2, s.patMargin = 6.6, s.yearFounded = 1995, s.managingDirector = "Alok Agarwal";
        s.promoters = "Alok Agarwal; Ganga Holdings Pvt Ltd";
        s.leadManagers = "Vistara Corporate Finance Pvt Ltd; Meridian Securities Ltd";
        s.about =
            "Ganga Pipes makes PVC and CPVC pipes and fittings sold through 1,600 dealers in north India.";
        s.strengths = {"Wide dealer network", "New plant in Madhya Pradesh adds 40% capacity"};
        s.risks = {"PVC resin prices", "Competition from national brands"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1014, s.symbol = "NARMADA", s.name = "Narmada BioPharma Ltd", s.registrar = kKfin;
        s.sector = "Pharmaceuticals", s.city = "Vadodara, Gujarat 390023";
        s.startOffset = -7, s.endOffset = -5;
        s.minPrice = 510, s.maxPrice = 537, s.lotSize = 27, s.faceValue = 2;
        s.freshShares = 7448790, s.ofsShares = 5586592, s.preIssueShares = 61000000;
        s.times = {1.9, 0.8, 1.1, 1.3, 0, 0};
        // The premium runs down to 0, which has to be read as a quote and not as a missing value.
        // Listing at 512 then comes 4.66% below the maxPrice of 537.
        s.gmpPath = {20, 12, 5, 2, 0};
        s.listingPrice = 512, s.currentPrice = 498.4;
        s.use = {0.45, 0.30, 0, 0.20};
        s.epsPre = 15.8, s.navPerShare = 140, s.ronw = 11.3, s.roce = 13.4, s.debtToEquity = 0.48;
        s.ebitdaMargin = 18.8, s.patMargin = 9.1, s.yearFounded = 2001, s.managingDirector = "Dr Kavita Shah";
        s.promoters = "Dr Kavita Shah; Mihir Shah";
        s.leadManagers = "Deccan Equity Advisors Pvt Ltd";
        s.about =
            "Narmada BioPharma makes injectable generics and contract-manufactures sterile products for "
            "export markets.";
        s.strengths = {"Sterile injectables plant approved by European regulators", "Growing export share"};
        s.risks = {"Regulatory inspections can halt exports", "Price erosion in generics"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1015, s.symbol = "PRAGATI", s.name = "Pragati Electricals Ltd", s.registrar = kCameo;
        s.exchange = "BSE", s.sector = "Electrical equipment",
        s.city = "Ambattur, Chennai, Tamil Nadu 600058";
        s.startOffset = -9, s.endOffset = -7;
        s.minPrice = 61, s.maxPrice = 65, s.lotSize = 2000;
        s.freshShares = 4000000, s.preIssueShares = 10800000;
        s.times = {95, 420, 300, 260, 0, 0};
        s.gmpPath = {30, 42, 50, 58};
        // The cap works out as 65 * 1.9 = 123.5, and 129.65 is 4.98% above that. A change of
        // maxPrice means working out both prices again.
        s.listingPrice = 123.5, s.currentPrice = 129.65;  // listed at the 90% cap, then an upper circuit
        s.use = {0.55, 0.10, 0.20, 0.10};
        s.epsPre = 4.8, s.navPerShare = 22, s.ronw = 26.1, s.roce = 24.3, s.debtToEquity = 0.4;
        s.ebitdaMargin = 15.9, s.patMargin = 8.7, s.yearFounded = 2010, s.managingDirector = "Senthil Kumar";
        s.promoters = "Senthil Kumar; Lakshmi Senthil";
        s.leadManagers = "Saraswati Merchant Bankers Ltd";
        s.about = "Pragati Electricals builds LT and HT switchgear panels for data centres and factories.";
        s.strengths = {"Data centre orders doubled in two years", "Type-tested panel designs"};
        s.risks = {"Copper prices", "Project delays hold up receivables"};
        out.push_back(sme(s));
    }
    {
        IssueModel s;
        s.id = 1016, s.symbol = "UDAAN", s.name = "Udaan Aerospace Components Ltd", s.registrar = kMufg;
        s.sector = "Aerospace and defence", s.city = "Peenya, Bengaluru, Karnataka 560058";
        s.startOffset = -17, s.endOffset = -15;
        s.minPrice = 745, s.maxPrice = 783, s.lotSize = 19;
        s.freshShares = 6385696, s.ofsShares = 4000000, s.preIssueShares = 44000000;
        s.quotas.employeeShares = 40000;
        s.times = {115.8, 52.3, 40.1, 12.9, 8.4, 0};
        s.gmpPath = {110, 102, 95, 90, 88};
        s.gmpLeadDays = 4;
        // The last premium of 88 pointed to 783 + 88 = 871; listing at 870 is a gain of 11.11%.
        s.listingPrice = 870, s.currentPrice = 912;
        s.use = {0.55, 0.25, 0, 0.15};
        s.epsPre = 17.6, s.navPerShare = 118, s.ronw = 15.2, s.roce = 19.1, s.debtToEquity = 0.3;
        s.ebitdaMargin = 24.6, s.patMargin = 13.9, s.yearFounded = 2006,
        s.managingDirector = "Cdr (retd) Ravi Nair";
        s.promoters = "Ravi Nair; Udaan Technologies Pvt Ltd";
        s.leadManagers = "Trident Capital Advisors Ltd; Sahyog Capital Markets Ltd";
        s.about =
            "Udaan Aerospace machines structural parts and assemblies for aircraft makers and defence "
            "programmes.";
        s.strengths = {"Qualified supplier to two global aircraft makers",
                       "Order book visibility of four years"};
        s.risks = {"Long qualification cycles for new parts", "Export licences and currency swings"};
        out.push_back(s);
    }
    {
        IssueModel s;
        s.id = 1017, s.symbol = "COASTAL", s.name = "Coastal Seafood Exports Ltd", s.registrar = kSkyline;
        s.exchange = "NSE", s.sector = "Seafood exports", s.city = "Bhimavaram, Andhra Pradesh 534202";
        s.startOffset = -11, s.endOffset = -9;
        s.minPrice = 38, s.maxPrice = 40, s.lotSize = 3000;
        s.freshShares = 4800000, s.preIssueShares = 12500000;
        s.times = {2.1, 3.4, 2.8, 3.9, 0, 0};
        s.listingPrice = 36.1, s.currentPrice = 34.3;
        // This is the only block that switches dailyEndTime off. For a record without that member,
        // closeSecondOfDay falls back to 16:00 when the issue is SME, as this one is.
        s.dailyEndTime = false;
        s.use = {0.30, 0.20, 0.35, 0.10};
        s.epsPre = 2.6, s.navPerShare = 18, s.ronw = 14.4, s.roce = 12.2, s.debtToEquity = 1.6;
        s.ebitdaMargin = 7.4, s.patMargin = 3.1, s.yearFounded = 2013, s.managingDirector = "Srinivas Raju";
        s.promoters = "Srinivas Raju; Padma Raju";
        s.leadManagers = "Vistara Corporate Finance Pvt Ltd";
        s.about = "Coastal Seafood processes and exports frozen shrimp to the United States and East Asia.";
        s.strengths = {"Own hatchery and processing plant", "Certified for major export markets"};
        s.risks = {"Anti-dumping duties abroad", "Disease outbreaks in aquaculture"};
        out.push_back(sme(s));
    }
    return out;
}

}  // namespace

// The day should be the Indian calendar day, as indiaDate gives it, because all offsets are
// counted from it. The models are built afresh on each call, and the records come in catalogue
// order, not sorted by date.
std::vector<Json> demoIpos(std::chrono::year_month_day todayIndia) {
    std::vector<Json> out;
    for (const auto& issue : demoIssues()) out.push_back(buildRecord(issue, todayIndia));
    return out;
}

// A record depends on the seed and on the exact sequence of pick calls before it, so adding,
// removing or reordering a draw changes the later records for the same seed. Some draws happen
// only in some branches, such as the quotes and the listing price, so changing one of those
// conditions has the same effect.
std::vector<Json> generatedIpos(int count, std::chrono::year_month_day todayIndia, unsigned seed) {
    static constexpr const char* kFirst[] = {"Amber", "Bharat", "Chetak", "Dhruv", "Ekta",  "Gomti", "Hira",
                                             "Indus", "Jyoti",  "Kesar",  "Lotus", "Mahi",  "Navin", "Orbit",
                                             "Pavan", "Rudra",  "Sagar",  "Tapi",  "Utkal", "Varun"};
    static constexpr const char* kTrade[] = {"Polymers", "Foods", "Logistics", "Textiles", "Pharma",
                                             "Infra",    "Steel", "Fintech",   "Solar",    "Auto Parts"};
    static constexpr const char* kRegistrars[] = {
        "KFin Technologies Ltd", "MUFG Intime India Pvt Ltd (Link Intime)", "Bigshare Services Pvt Ltd",
        "Skyline Financial Services Pvt Ltd"};
    // std::mt19937's output is fixed by the standard, unlike the library's distributions, so the same seed
    // gives the same records everywhere.
    std::mt19937 rng(seed);
    // The result lies between 0 and n - 1, and n must not be 0.
    const auto pick = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    std::vector<Json> out;
    // A negative count gives an empty result; without the max it would turn into a huge size_t and
    // reserve would throw.
    out.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        IssueModel s;
        const char* first = kFirst[pick(std::size(kFirst))];
        const char* trade = kTrade[pick(std::size(kTrade))];
        s.id = 100001 + i;
        s.name = std::string(first) + " " + trade + " Ltd";
        // The letters, four from the first word and three from the trade, can repeat between
        // records, so the number at the end is what keeps symbols distinct: the first record might
        // be "AMBEPOLG1". The result also fits the symbol pattern in checkRecord.
        s.symbol = upperTrim(std::string(first).substr(0, 4) + std::string(trade).substr(0, 3)) + "G" +
                   std::to_string(i + 1);
        s.registrar = kRegistrars[pick(std::size(kRegistrars))];
        s.sector = trade;
        s.city = "Mumbai, Maharashtra 400001";
        // A third each open (all day), upcoming and closed, so every dashboard list is full.
        switch (i % 3) {
            case 0:
                // The start is 0 to 2 days back and the end 3 or 4 days after it, so the end falls
                // 1 to 4 days ahead. Today is therefore inside the bidding period but not its last
                // day, and no closing time can end the issue during a run that day.
                s.startOffset = -static_cast<int>(pick(3));
                s.endOffset = s.startOffset + 3 + static_cast<int>(pick(2));
                break;
            case 1:
                // The start lies 1 to 20 days ahead, so an upcoming issue does not open on the day
                // itself.
                s.startOffset = 1 + static_cast<int>(pick(20));
                s.endOffset = s.startOffset + 2;
                break;
            default:
                // The end is drawn first, 1 to 60 days back, and the start is set from it, so the
                // issue is over whatever number comes up.
                s.endOffset = -1 - static_cast<int>(pick(60));
                s.startOffset = s.endOffset - 2;
        }
        const bool isSme = pick(3) == 0;
        // The price is a whole number, 40 to 199 for SME issues and 100 to 1,499 for others. The
        // lower end is 95% of it with the fraction cut off: 187 * 0.95 = 177.65 gives 177.
        s.maxPrice = isSme ? 40 + pick(160) : 100 + pick(1400);
        s.minPrice = static_cast<double>(static_cast<long long>(s.maxPrice * 0.95));
        const double target = isSme ? 120000 : 14500;  // one lot's cost
        // Cutting off the fraction keeps a lot at or under its target: at a price of 300, 14500 /
        // 300 gives 48 shares, costing 14,400. The max holds the lot at 1 or more should the price
        // range ever be raised above the target.
        s.lotSize = std::max(1LL, static_cast<long long>(target / s.maxPrice));
        // At a price of 300 the base of 3e9 gives 10,000,000 shares, and the factor of 1 to 5
        // makes issues of about ₹300 crore to ₹1,500 crore. SME issues run from about ₹2 crore to
        // ₹10 crore.
        s.freshShares = static_cast<long long>((isSme ? 2e7 : 3e9) / s.maxPrice) * (1 + pick(5));
        s.ofsShares = pick(2) == 0 ? 0 : s.freshShares / 2;
        s.preIssueShares = s.freshShares * 3;
        // Dividing by 1.0 turns the unsigned sums into doubles, since a braced list does not allow
        // the narrowing conversion from a run-time unsigned. The last two entries stay 0 because
        // no employee or shareholder shares are reserved.
        s.times = {1 + pick(200) / 1.0, 1 + pick(90) / 1.0, 1 + pick(70) / 1.0, 1 + pick(40) / 1.0, 0, 0};
        // About one record in four gets no quotes. The second quote runs from -10 to 49, so some
        // records show a discount; the cast comes before the subtraction because 5 - 10 would wrap
        // round in unsigned arithmetic.
        if (pick(4) != 0) s.gmpPath = {static_cast<double>(pick(40)), static_cast<double>(pick(60)) - 10};
        // Only issues that closed five or more days ago get a listing price, at 0.90 to 1.49 times
        // maxPrice. Those closed one to four days ago have none and stand for the time between
        // close and listing.
        if (s.endOffset < -4) s.listingPrice = s.maxPrice * (0.9 + pick(60) / 100.0);
        s.use = {0.4, 0.3, 0.1, 0.15};
        // This puts the price at 20 to 49 times epsPre and 2 to 6 times navPerShare: at 300,
        // epsPre lies between 6.12 and 15.
        s.epsPre = s.maxPrice / (20 + pick(30)), s.navPerShare = s.maxPrice / (2 + pick(5));
        s.about = s.name + " is a generated issue for load runs.";
        s.strengths = {"Generated strength"};
        s.risks = {"Generated risk"};
        // sme() is applied last, as in the catalogue, so its quotas, face value and two-lot
        // minimum end up in the model that buildRecord reads.
        out.push_back(buildRecord(isSme ? sme(s) : s, todayIndia));
    }
    return out;
}

}  // namespace vellora::ipo
