// The rules of one bid, free of storage and HTTP: what an issue accepts, what a bid costs and how the
// exchange files it, when a bid may still be changed, and the texts that name an account without its data.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "outside/exchange.h"

namespace vellora::svc {

using Json = nlohmann::json;

inline constexpr std::int64_t kRetailLimit = 200000;  // rupees: retail, cut-off and cancellation
inline constexpr std::int64_t kUpiLimit = 500000;     // rupees: the most a UPI mandate blocks

// What an issue accepts, read from its IPO record.
struct IssueTerms {
    bool sme = false;
    double minPrice = 0;
    double maxPrice = 0;
    std::int64_t lotSize = 0;
    std::int64_t minBidQuantity = 0;  // at least one lot
    bool allowsShareholders = false;
    bool allowsEmployees = false;
};
// Nothing when the record lacks a usable price band or lot size (no bid can be priced against it).
std::optional<IssueTerms> issueTerms(const Json& ipoRecord);

// One bid as asked for. `price` is what was sent; with `cutOff` the upper price applies instead.
struct BidAsk {
    std::int64_t quantity = 0;
    double price = 0;
    bool cutOff = false;
    std::string subCategory;  // IND, SHA or EMP
};

struct PricedBid {
    std::int64_t price = 0;   // whole rupees per share
    std::int64_t amount = 0;  // rupees blocked
    std::string nseCategory;  // RETAIL or HNI
};

// The priced bid, or the reason the issue refuses it (a text for the screen).
std::variant<PricedBid, std::string> priceBid(const IssueTerms& terms, const BidAsk& ask);

// Why a live bid can no longer be changed or cancelled at `now`, or nothing while it can: the IPO must be
// open and the last day's 16:50 India time not yet reached.
std::optional<std::string> changeRefusal(bool ipoOpen, const IssueTimes& times, std::int64_t now);
// Cancellation is for retail bids only.
std::optional<std::string> cancelRefusal(std::int64_t amount);

// A UPI ID trimmed and lower-cased, or the error text when it is not one.
struct UpiCheck {
    std::string value;
    std::optional<std::string> error;
};
UpiCheck normaliseUpi(std::string_view text);
bool isUpiId(std::string_view text);

// "R**** M****": the masking the screens use for names.
std::string maskName(std::string_view name);
// "XXXXXX" and the last four digits; "" when there are no digits.
std::string maskMobile(std::string_view mobile);
// How an error names an account: its nickname, else its masked name.
std::string accountLabel(const std::optional<std::string>& nickname, std::string_view fullName);
// "₹5,00,000".
std::string rupees(std::int64_t amount);

}  // namespace vellora::svc
