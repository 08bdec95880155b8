/*
 * Judges bids for an IPO and words the refusals shown to the user. An IPO record is first reduced
 * to checked terms, and a bid is then priced against them, giving either a price, amount and
 * category or a sentence saying why not. The terms must come from that first step, because pricing
 * divides by the lot size. Separate rules decide on later changes and cancellations, clean UPI IDs
 * and mask personal details for display. Nothing is stored here: the current time and all records
 * are passed in.
 */
#include "domain/bid_rules.h"

#include <cctype>
#include <cmath>

#include "domain/applicant_rules.h"
#include "ipo/ipo_internal.h"

namespace vellora::svc {

namespace {

// A missing key, a null or a number written as a string all read as 0, which issueTerms treats as
// not given.
double number(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool flag(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// The finite test matters because the floor of infinity equals infinity and would otherwise pass
// as whole.
bool whole(double value) {
    return std::isfinite(value) && std::floor(value) == value;
}

// Indian digit grouping: 12,34,567.
std::string grouped(std::int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[i];
        const std::size_t left = n - i - 1;
        // `left` is how many digits still follow. For 1234567 a comma goes in where 5 and then 3
        // digits are left, giving 12,34,567.
        if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) out += ',';
    }
    return negative ? "-" + out : out;
}

std::string shares(std::int64_t count) {
    return grouped(count) + (count == 1 ? " share" : " shares");
}

std::string priceText(double price) {
    // The bound keeps the cast within 64 bits. A price of 95 prints without decimals, 95.5 as
    // ₹95.50.
    if (whole(price) && std::abs(price) < 1e15) return rupees(static_cast<std::int64_t>(price));
    char buf[48];
    std::snprintf(buf, sizeof buf, "₹%.2f", price);
    return buf;
}

// The result points into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<IssueTerms> issueTerms(const Json& ipoRecord) {
    IssueTerms t;
    t.sme = ipo::impl::isSme(ipoRecord);
    t.maxPrice = number(ipoRecord, "maxPrice");
    t.minPrice = number(ipoRecord, "minPrice");
    // Without a lower price the range shrinks to the single upper price, as for a fixed-price
    // issue.
    if (t.minPrice <= 0) t.minPrice = t.maxPrice;
    const double lot = number(ipoRecord, "lotSize");
    // A lot of at least 1 keeps the remainder in priceBid from dividing by zero, and the upper
    // bounds keep the casts and later products in range.
    if (!(t.maxPrice > 0) || t.maxPrice > 1e9 || t.minPrice > t.maxPrice || !whole(lot) || lot < 1 ||
        lot > 1e9)
        return std::nullopt;
    t.lotSize = static_cast<std::int64_t>(lot);
    const double minQty = number(ipoRecord, "minBidQuantity");
    // A minimum that is absent, fractional or smaller than one lot falls back to the lot: with a
    // lot of 100, a stated 50 becomes 100.
    t.minBidQuantity = whole(minQty) && minQty >= static_cast<double>(t.lotSize) && minQty < 1e12
                           ? static_cast<std::int64_t>(minQty)
                           : t.lotSize;
    t.allowsShareholders = flag(ipoRecord, "isApplicableForSHA");
    t.allowsEmployees = flag(ipoRecord, "isApplicableForEMP");
    return t;
}

// Checks run from category to quantity, price, amount and SME rules, and the first failure is the
// one returned.
std::variant<PricedBid, std::string> priceBid(const IssueTerms& terms, const BidAsk& ask) {
    const std::string& sub = ask.subCategory;
    if (sub != "IND" && sub != "SHA" && sub != "EMP") return "The category must be IND, SHA or EMP";
    if (sub == "SHA" && !terms.allowsShareholders) return "This IPO has no shareholder category";
    if (sub == "EMP" && !terms.allowsEmployees) return "This IPO has no employee category";
    // Zero and negative multiples of the lot would pass the remainder test below, so they are
    // answered first.
    if (ask.quantity <= 0) return "The quantity must be a positive whole number";
    if (ask.quantity % terms.lotSize != 0) {
        return "The quantity must be a multiple of the lot size (" + shares(terms.lotSize) + ")";
    }
    if (ask.quantity < terms.minBidQuantity) {
        return "The quantity must be at least the minimum bid of " + shares(terms.minBidQuantity);
    }
    // Every price is at least one rupee, so more shares than the UPI limit in rupees can never be paid by
    // UPI; checking that first also keeps price x quantity far from overflowing.
    if (ask.quantity > kUpiLimit) {
        return "Bids above " + rupees(kUpiLimit) +
               " cannot be placed through UPI; apply with a printed application form";
    }
    double price = ask.price;
    if (ask.cutOff) {
        // A cut-off bid ignores the asked price and is valued at the upper price, the most it can
        // cost.
        price = terms.maxPrice;
        if (!whole(price))
            return "This IPO's upper price is not in whole rupees, so it takes no cut-off bids";
    } else {
        if (!std::isfinite(price) || price <= 0) return "The bid price must be a positive number";
        if (!whole(price)) return "The bid price must be in whole rupees";
        if (price < terms.minPrice || price > terms.maxPrice) {
            return "The bid price must be between " + priceText(terms.minPrice) + " and " +
                   priceText(terms.maxPrice);
        }
    }
    PricedBid out;
    out.price = static_cast<std::int64_t>(price);
    // Both factors are bounded by now, the quantity by kUpiLimit and the price by the issue's
    // upper price.
    out.amount = out.price * ask.quantity;
    if (out.amount > kUpiLimit) {
        return "Bids above " + rupees(kUpiLimit) +
               " cannot be placed through UPI; apply with a printed application form";
    }
    if (ask.cutOff && out.amount > kRetailLimit) {
        return "Cut-off bids are allowed only up to " + rupees(kRetailLimit) + " (" + rupees(out.amount) +
               " asked)";
    }
    // On an SME board an individual applies for exactly the minimum application; anything more is a
    // non-institutional bid, which must exceed the retail limit.
    const bool smeIndividual = terms.sme && sub == "IND" && ask.quantity == terms.minBidQuantity;
    // Take a minimum of 2,400 shares. A bid for exactly 2,400 passes whatever its amount, while
    // one for 3,600 passes only if it costs more than kRetailLimit.
    if (terms.sme && sub == "IND" && !smeIndividual && out.amount <= kRetailLimit) {
        return "On an SME IPO an individual bids exactly the minimum application (" +
               shares(terms.minBidQuantity) + "); larger bids must be above " + rupees(kRetailLimit);
    }
    // The SME minimum application stays RETAIL even above kRetailLimit; otherwise the amount alone
    // decides, for SHA and EMP too.
    out.nseCategory = (smeIndividual || out.amount <= kRetailLimit) ? "RETAIL" : "HNI";
    return out;
}

std::optional<std::string> changeRefusal(bool ipoOpen, const IssueTimes& times, std::int64_t now) {
    if (!ipoOpen) return "Bidding for this IPO has closed, so its bids can no longer be changed or cancelled";
    // The cutoff moment itself is already too late. Without a cutoff, changes stay possible while
    // the IPO is open.
    if (times.changeCutoff && now >= *times.changeCutoff) {
        return "Bids can be changed or cancelled only until 4:50 PM IST on the last day of bidding";
    }
    return std::nullopt;
}

// Goes by amount alone, not by the category priceBid chose; exactly kRetailLimit can still be
// cancelled.
std::optional<std::string> cancelRefusal(std::int64_t amount) {
    if (amount > kRetailLimit) {
        return "Bids above " + rupees(kRetailLimit) +
               " cannot be cancelled; only retail bids can be withdrawn";
    }
    return std::nullopt;
}

bool isUpiId(std::string_view text) {
    // The accounts' rule, so an ID an account was saved with can always be bid with (handles such as
    // "kotak811" carry digits); bids compare case-insensitively.
    std::string lower(text);
    // The cast is needed because tolower is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return isValidUpi(lower);
}

// Gives either the cleaned ID or an error, not both: " Name@UPI " becomes "name@upi" before it is
// judged.
UpiCheck normaliseUpi(std::string_view text) {
    std::string value(trimmed(text));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value.empty()) return {{}, "UPI ID is required"};
    if (!isUpiId(value)) return {{}, "Invalid UPI ID format (e.g., name@upi)"};
    return {std::move(value), std::nullopt};
}

// Keeps the first letter of each word: "Abcd Ef" becomes "A*** E*". Blank names come back
// unchanged.
std::string maskName(std::string_view name) {
    if (trimmed(name).empty()) return std::string(name);
    std::string out;
    std::size_t start = 0;
    // Running up to and including size() handles the empty word after a trailing space, so the
    // original spacing is kept.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(' ', start), name.size());
        const std::string_view word = name.substr(start, end - start);
        if (start > 0) out += ' ';
        if (!word.empty()) {
            // Count characters, not bytes, so a name in another script keeps one star per letter.
            std::size_t chars = 0;
            std::size_t firstEnd = 0;
            for (std::size_t i = 0; i < word.size(); ++i) {
                // UTF-8 continuation bytes have the form 10xxxxxx, so only bytes that start a
                // character count. The second start marks where the first character ends.
                if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) {
                    ++chars;
                    if (chars == 2) firstEnd = i;
                }
            }
            // A one-letter word has nothing left to hide and is shown as it is.
            if (chars <= 1) {
                out += word;
            } else {
                out += word.substr(0, firstEnd);
                out.append(chars - 1, '*');
            }
        }
        start = end + 1;
    }
    return out;
}

std::string maskMobile(std::string_view mobile) {
    std::string digits;
    for (char c : mobile) {
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    }
    if (digits.empty()) return {};
    const std::size_t keep = std::min<std::size_t>(4, digits.size());
    // At least six X are written, so a short number does not show its length: ten digits give six
    // X and the last four, while "123" gives XXXXXX123.
    const std::size_t stars = std::max<std::size_t>(6, digits.size() > 4 ? digits.size() - 4 : 0);
    return std::string(stars, 'X') + digits.substr(digits.size() - keep);
}

// A nickname is shown unmasked; the full name, used when the nickname is missing or blank, is
// masked.
std::string accountLabel(const std::optional<std::string>& nickname, std::string_view fullName) {
    if (nickname && !trimmed(*nickname).empty()) return std::string(trimmed(*nickname));
    return maskName(trimmed(fullName));
}

std::string rupees(std::int64_t amount) {
    return "₹" + grouped(amount);
}

}  // namespace vellora::svc
