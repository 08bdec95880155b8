/*
 * Checks how request paths become stored entries, unpacked bodies and content types. Helpers
 * compress bodies with Brotli and assemble a small ZIP in memory, so no files on disk are needed.
 * The fixture turns its plain files into an asset table, and the resolver tests query a store
 * built over it. The store test makes small faulty tables of its own, and the content type test
 * passes raw bytes straight to ContentTypeFor.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets.h"

namespace vellora {
namespace {

std::string Compress(const std::string& plain) {
    std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 16, '\0');
    // Goes in as the buffer's capacity and comes back as the number of bytes written, which the
    // resize below then cuts to.
    std::size_t size = out.size();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                      plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                                      &size, reinterpret_cast<std::uint8_t*>(out.data())));
    out.resize(size);
    return out;
}

// A minimal Office Open XML workbook: "[Content_Types].xml" first, then an "xl/" part, with a central
// directory, as the portal's account template is stored.
std::string Workbook(const std::string& main_folder = "xl/") {
    // ZIP stores numbers low byte first, so a name length of 19 is written as 13 00 in hex.
    auto le16 = [](std::string& s, unsigned v) {
        s.push_back(static_cast<char>(v & 0xFFU));
        s.push_back(static_cast<char>((v >> 8U) & 0xFFU));
    };
    auto le32 = [&](std::string& s, unsigned v) {
        le16(s, v & 0xFFFFU);
        le16(s, v >> 16U);
    };
    const std::vector<std::string> names = {"[Content_Types].xml", main_folder + "workbook.xml"};
    std::string zip;
    std::vector<unsigned> offsets;
    for (const std::string& name : names) {
        // Taken before the header is appended, since the directory must point at the header's
        // start. With the default folder the offsets are 0 and 49: a 30-byte header plus the
        // 19-character first name.
        offsets.push_back(static_cast<unsigned>(zip.size()));
        zip += "PK\x03\x04";
        zip.append(22, '\0');  // version, flags, method, time, date, crc, sizes: empty stored entries
        le16(zip, static_cast<unsigned>(name.size()));
        le16(zip, 0);
        zip += name;
    }
    // With the default folder this is 94, which is 49 plus a 30-byte header and a 15-character
    // name.
    const auto central = static_cast<unsigned>(zip.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        zip += "PK\x01\x02";
        zip.append(24, '\0');  // versions, flags, method, time, date, crc, sizes
        le16(zip, static_cast<unsigned>(names[i].size()));
        le16(zip, 0);
        le16(zip, 0);
        zip.append(8, '\0');  // disk, attributes
        // Links the directory record to the local header recorded in the first loop, so both loops
        // must walk names in the same order.
        le32(zip, offsets[i]);
        zip += names[i];
    }
    // Must be taken before the end record is appended. Two 46-byte records plus names of 19 and 15
    // characters give 126.
    const auto central_size = static_cast<unsigned>(zip.size()) - central;
    zip += "PK\x05\x06";
    le16(zip, 0);
    le16(zip, 0);
    // The entry count appears twice, once for this disk and once for the whole archive; they agree
    // because there is a single disk.
    le16(zip, static_cast<unsigned>(names.size()));
    le16(zip, static_cast<unsigned>(names.size()));
    le32(zip, central_size);
    le32(zip, central);
    le16(zip, 0);
    return zip;
}

// The explicit length of 16 keeps the zero bytes; without it the string would end after the first
// 8.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + "rest";
const std::string kHtml =
    "<!doctype html><html><head><title>Vellora</title></head><body><div id=root></div></body></html>";

// The portal's files, in the shape of the built ui/ folder.
struct Fixture {
    // Keys stand in byte order, capitals before small letters, because an unsorted table is one
    // that ValidateAssetTable rejects.
    std::vector<std::pair<std::string, std::string>> files = {
        {"/Vellora_Accounts_SampleFile.xlsx", Workbook()},
        {"/apple-icon.png", kPng},
        {"/assets/Logo-brand-8PRo5es0.svg",
         "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {"/assets/index-BwLyrKu-.js",
         "import{a as b}from\"./x.js\";console.log(\"Vellora App loaded - Ready!\");"},
        {"/assets/index-YiB-0h13.css", "html{background:#f2f1ed}"},
        {"/icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"},
        {"/index.html", kHtml},
        {"/robots.txt", "User-agent: *\nAllow: /\n"},
        {"/sitemap.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset/>"},
        {"/version.json", "{\"buildId\":\"b1\"}"},
        {"/web.config", "<?xml version=\"1.0\"?><configuration/>"},
    };
    std::vector<std::string> compressed;
    std::vector<AssetEntry> entries;

    Fixture() {
        // The compressed strings are all in place before the entries are built from them, so no
        // later growth of this vector can move them.
        compressed.reserve(files.size());
        for (const auto& [key, plain] : files) compressed.push_back(Compress(plain));
        for (std::size_t i = 0; i < files.size(); ++i) entries.push_back({files[i].first, compressed[i]});
    }
};

class AssetResolverTest : public ::testing::Test {
protected:
    // Declared before store, whose initialiser reads fixture.entries; swapping the two would read
    // an unbuilt object.
    Fixture fixture;
    AssetStore store{fixture.entries};
};

TEST_F(AssetResolverTest, ResolvesRequestPathsToEntriesAndTypes) {
    struct Case {
        const char* path;
        const char* key;
        const char* type;
    };
    // Paths that name no entry get the index page, which lets the portal's own routes such as
    // /dashboard load. Escapes are decoded before the lookup: %69 is "i" and %5F is "_", so those
    // paths find their entries. In contrast, %zz is no valid escape and ..%2Fversion.json decodes
    // to a path that is not a key, so both fall back.
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/index", "/index.html", "text/html"},  // path + ".html"
        {"/dashboard", "/index.html", "text/html"},
        {"/accounts/edit/12", "/index.html", "text/html"},
        {"/INDEX.HTML", "/index.html", "text/html"},  // keys are case-sensitive: falls back
        {"/assets/index-YiB-0h13.css/", "/assets/index-YiB-0h13.css", "text/css"},
        {"/assets/index-YiB-0h13.css//", "/index.html", "text/html"},  // only one slash is dropped
        {"/assets/index-BwLyrKu-.js", "/assets/index-BwLyrKu-.js", "text/javascript"},
        {"/Vellora%5FAccounts%5FSampleFile.xlsx", "/Vellora_Accounts_SampleFile.xlsx",
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"/version.json", "/version.json", "application/json"},
        {"/robots.txt", "/robots.txt", "text/plain"},
        {"/sitemap.xml", "/sitemap.xml", "text/xml"},
        {"/web.config", "/web.config", "text/xml"},  // by signature; the extension is unknown
        {"/apple-icon.png", "/apple-icon.png", "image/png"},
        {"/assets/Logo-brand-8PRo5es0.svg", "/assets/Logo-brand-8PRo5es0.svg", "image/svg+xml"},  // not XML
        {"/icon.svg", "/icon.svg", "image/svg+xml"},
        {"/%69ndex.html", "/index.html", "text/html"},
        {"/assets", "/index.html", "text/html"},  // a folder is not an entry
        {"/%zz", "/index.html", "text/html"},
        {"/..%2Fversion.json", "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<AssetResponse> r = ResolveAsset(store, c.path);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->resolved_key, c.key);
        EXPECT_EQ(r->content_type, c.type);
    }
}

TEST_F(AssetResolverTest, ServesThePlainBytesOnceDecompressed) {
    std::optional<AssetResponse> first = ResolveAsset(store, "/version.json");
    // The added slash makes the path differ while naming the same entry, so the pointer comparison
    // shows that the bytes are kept per entry and not per path.
    std::optional<AssetResponse> second = ResolveAsset(store, "/version.json/");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, "{\"buildId\":\"b1\"}");
    // Decompressed once: both answers read the same kept bytes.
    EXPECT_EQ(first->body.data(), second->body.data());
    // Get and Find take exact keys: neither ignores case nor falls back to the index page, as
    // ResolveAsset does.
    EXPECT_EQ(store.Get("/Index.html"), std::nullopt);
    EXPECT_EQ(store.Find("/index.htm"), nullptr);
}

// The host must match exactly: a capital letter, a trailing dot or an empty host is enough for a
// refusal, even though the path asked for exists.
TEST_F(AssetResolverTest, AnswersOnlyThePortalsOwnHost) {
    const std::optional<AssetResponse> own = ServeAssetRequest(store, "app", "/version.json");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->resolved_key, "/version.json");
    // Any other host would run the whole portal as a second origin with its own storage.
    for (const char* host : {"evil.example", "", "App", "app.", "localhost"}) {
        EXPECT_FALSE(ServeAssetRequest(store, host, "/index.html").has_value()) << host;
    }
}

TEST(AssetStoreTest, EntriesThatDoNotDecodeAreNotServedAndTablesAreChecked) {
    const std::string good = Compress(kHtml);
    // Two ways to spoil a valid stream: one ends halfway, the other carries a byte after its end.
    // Neither may yield a partial body.
    const std::string truncated = good.substr(0, good.size() / 2);
    const std::string trailing = good + "x";
    const AssetEntry broken[] = {{"/a.js", truncated}, {"/b.js", trailing}, {"/index.html", good}};
    AssetStore store(broken);
    EXPECT_EQ(store.Get("/a.js"), std::nullopt);
    EXPECT_EQ(store.Get("/b.js"), std::nullopt);
    // The key exists but its body does not decode, so the resolver treats it like a missing entry
    // and answers with the index page.
    std::optional<AssetResponse> r = ResolveAsset(store, "/a.js");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->resolved_key, "/index.html");

    // The same table passes validation, which shows that the check does not decode bodies. The
    // four tables below break one key rule each: order, a present index page, the leading slash
    // and uniqueness.
    EXPECT_EQ(ValidateAssetTable(broken), std::nullopt);
    const AssetEntry unsorted[] = {{"/index.html", good}, {"/a.js", good}};
    const AssetEntry no_index[] = {{"/a.js", good}};
    const AssetEntry no_slash[] = {{"index.html", good}};
    const AssetEntry duplicate[] = {{"/index.html", good}, {"/index.html", good}};
    EXPECT_NE(ValidateAssetTable(unsorted), std::nullopt);
    EXPECT_NE(ValidateAssetTable(no_index), std::nullopt);
    EXPECT_NE(ValidateAssetTable(no_slash), std::nullopt);
    EXPECT_NE(ValidateAssetTable(duplicate), std::nullopt);
    // With no index page there is nothing to fall back to, so even the root path gets no answer.
    EXPECT_EQ(ResolveAsset(AssetStore(no_index), "/"), std::nullopt);
}

TEST(ContentTypeTest, SignaturesFirstThenExtensions) {
    struct Case {
        const char* key;
        std::string body;
        const char* type;
    };
    // Bodies with zero bytes carry explicit lengths, 16 for the WebP and 12 for the MP4 header.
    // The MP4 literal is split because "f" is a hex digit and would otherwise be read as part of
    // the \x18 escape. The .svg case is the exception to the test's name: there the extension
    // beats the PNG signature. A tag name must end where expected, so "<htmlx>" is not HTML and
    // the .txt extension decides. An unknown or missing extension gives text/html.
    const Case cases[] = {
        {"/a.bin", kPng, "image/png"},  // the signature wins over the extension
        {"/a.svg", kPng, "image/svg+xml"},
        {"/a", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"/a", "GIF89a....", "image/gif"},
        {"/a", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"/a",
         std::string("\0\0\0\x18"
                     "ftypmp42",
                     12),
         "video/mp4"},
        {"/a", "wOF2....", "font/woff2"},
        {"/a", "%PDF-1.7", "application/pdf"},
        {"/t.xlsx", Workbook(), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"/t.docx", Workbook("word/"),
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"/t.zip", Workbook("other/"), "application/zip"},
        {"/t.zip", std::string("PK\x03\x04", 4) + std::string(40, 'x'), "application/zip"},
        {"/p", "  \n<!DOCTYPE html><p>", "text/html"},
        {"/p.json", "<html lang=en>", "text/html"},
        {"/p.txt", "<?xml version=\"1.0\"?>", "text/xml"},
        {"/p.txt", "<htmlx>", "text/plain"},
        {"/p.css", "body{}", "text/css"},
        {"/p.less", "a{}", "text/css"},
        {"/p.mjs", "export{}", "text/javascript"},
        {"/p.jsonld", "{}", "application/ld+json"},
        {"/p.csv", "a,b", "text/csv"},
        {"/p.ico", "x", "image/vnd.microsoft.icon"},
        {"/p.rtf", "{\\rtf1}", "application/rtf"},
        {"/p.JS", "x", "text/html"},  // the table is exact
        {"/p.unknown", "x", "text/html"},
        {"/dir.v2/file", "x", "text/html"},
        {"/noext", "", "text/html"},
    };
    for (const Case& c : cases) {
        // Several cases share the key /a, so the expected type in the failure text is what tells
        // them apart.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ContentTypeFor(c.key, c.body), c.type);
    }
}

}  // namespace
}  // namespace vellora
