// How a prepared answer is chosen for a request: which Accept-Encoding headers admit gzip, which
// If-None-Match headers name the answer, and that the compressed form inflates to the text itself.
#include "http/prepared_answer.h"

#include "service_harness.h"

#include <gtest/gtest.h>

namespace vellora::svc {
namespace {

using testing::inflated;

TEST(PreparedAnswer, GzipOnlyWhereTheClientAcceptsIt) {
    struct Case {
        const char* header;
        bool gzip;
    };
    for (const Case& c :
         {Case{"gzip, deflate", true}, Case{"gzip, deflate, br", true}, Case{"GZIP", true},
          Case{"x-gzip", true}, Case{"br;q=1.0, gzip;q=0.8", true}, Case{"*", true}, Case{"", false},
          Case{"identity", false}, Case{"deflate, br", false}, Case{"gzip;q=0", false},
          Case{"gzip; q=0.000", false}, Case{"*, gzip;q=0", false}, Case{"*;q=0", false},
          Case{"gzipped", false}, Case{"gzip;q=zero", false}, Case{"gzip;q", true}}) {
        EXPECT_EQ(acceptsGzip(c.header), c.gzip) << c.header;
    }
}

TEST(PreparedAnswer, IfNoneMatchComparesWeakly) {
    const std::string tag = R"(W/"1b-9f3a")";
    struct Case {
        std::string header;
        bool matches;
    };
    for (const Case& c : {Case{tag, true}, Case{R"("1b-9f3a")", true}, Case{R"("x", W/"1b-9f3a")", true},
                          Case{"*", true}, Case{"", false}, Case{R"(W/"1b-9f3b")", false},
                          Case{R"(W/"1b-9f3a)", false}, Case{"1b-9f3a", false}}) {
        EXPECT_EQ(etagMatches(c.header, tag), c.matches) << c.header;
    }
}

TEST(PreparedAnswer, FormsFollowTheText) {
    const std::string text = R"({"success":true,"data":[)" + std::string(5000, ' ') + "]}";
    const AnswerForms forms = answerForms(text);
    EXPECT_EQ(inflated(forms.gzip), text);
    EXPECT_LT(forms.gzip.size(), text.size() / 10);
    EXPECT_EQ(answerForms(text).etag, forms.etag);
    EXPECT_NE(answerForms(text + " ").etag, forms.etag);
    EXPECT_EQ(forms.etag.rfind("W/\"", 0), 0u);

    // One preparation per body object, and a new body is prepared afresh.
    PreparedAnswers answers;
    auto body = std::make_shared<const std::string>(text);
    const PreparedAnswer first = answers.of(body);
    EXPECT_EQ(answers.of(body).forms, first.forms);
    EXPECT_EQ(first.json, body);
    const auto changed = std::make_shared<const std::string>(text + "\n");
    EXPECT_NE(answers.of(changed).forms->etag, first.forms->etag);
}

}  // namespace
}  // namespace vellora::svc
