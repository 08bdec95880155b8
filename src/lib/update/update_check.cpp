/*
 * Runs one update check, from choosing the endpoint to restarting. RunUpdateCheck validates the
 * settings, fetches the manifest, compares its version with the running one and asks the user. On
 * consent DownloadVerifyInstall fetches the package, checks its signature and then its signed
 * version, and passes the bytes in memory to the installer. Network, dialogs, installer and error
 * lines are reached through UpdateServices. The inner steps report failure as text, with an empty
 * text for success, and RunUpdateCheck turns that into an outcome.
 */
#include "update_check.h"

#include <algorithm>
#include <charconv>

#include "manifest.h"
#include "minisign.h"

namespace vellora::update {
namespace {

// The user sees this general text; the detailed reason goes to `error_line` instead.
constexpr const char* kFailedMessage = "The update could not be installed. Please try again later.";

bool KnownInstallMode(const std::string& mode) {
    return mode == "passive" || mode == "basicUi" || mode == "quiet";
}

// The manifest is not signed, so the version it offers proves nothing: the version the package really is
// comes from its signature's trusted comment ("version:1.2.0 file:..."), which the release signs with the
// package. A genuine older package offered as a newer version is refused here.
std::string CheckSignedVersion(const MinisignSignature& signature, const Release& release,
                               const SemVer& running) {
    // Call this only after VerifyMinisign has succeeded, as that check is what ties the trusted
    // comment to the key.
    std::optional<std::string> text = TrustedCommentField(signature.trusted_comment, "version");
    if (!text) return "the package's signature names no version";
    std::string_view v = *text;
    // The same "v" is dropped as in ParseManifest, so a package signed as "v1.2.0" matches an
    // offered "1.2.0".
    if (!v.empty() && v[0] == 'v') v.remove_prefix(1);
    const std::optional<SemVer> signed_version = ParseSemVer(v);
    // Build metadata needs its own comparison because CompareSemVer ignores it: a package signed
    // as 1.2.0+6 does not match an offered 1.2.0+5.
    if (!signed_version || CompareSemVer(*signed_version, release.version) != 0 ||
        signed_version->build != release.version.build) {
        return "the package is signed as version " + *text + ", not as the offered version " +
               release.version_text;
    }
    // An equal version is refused too, so a running 1.2.0 does not install a package signed as
    // 1.2.0.
    if (CompareSemVer(*signed_version, running) <= 0) {
        return "the package is signed as version " + *text + ", which is not above the running version";
    }
    return {};
}

// Download, verify and install; an empty text when all three succeeded.
std::string DownloadVerifyInstall(const UpdaterSettings& settings, const MinisignPublicKey& key,
                                  const Release& release, const SemVer& running, UpdateServices& services) {
    auto url = ParseAbsoluteUrl(release.url);
    // Plain http is accepted here, unlike for a remote endpoint, because the package must still
    // pass the signature check against the built-in key before it is installed.
    if (!url || (url->scheme != "https" && url->scheme != "http")) {
        return "the download URL is not an http(s) address: " + release.url;
    }
    auto answer = services.http->Get(release.url, {{"Accept", "application/octet-stream"}}, kMaxPackageBytes);
    if (auto* err = std::get_if<std::string>(&answer)) return *err;
    auto& response = std::get<HttpResponse>(answer);
    if (response.status < 200 || response.status > 299) {
        return "Download request failed with status: " + std::to_string(response.status);
    }
    // Runs before the signature check so that a cut-off download is reported as incomplete and not
    // as a bad signature. Without a usable length the test is skipped.
    if (auto expected = ParseContentLength(response.content_length);
        expected && *expected != response.body.size()) {
        return "Download incomplete: expected " + std::to_string(*expected) + " bytes, received " +
               std::to_string(response.body.size());
    }
    auto signature = ParseMinisignSignature(release.signature);
    if (auto* err = std::get_if<std::string>(&signature)) return *err;
    // The signature must be checked before CheckSignedVersion reads the trusted comment, and both
    // must pass before Install gets the body.
    if (auto err = VerifyMinisign(key, std::get<MinisignSignature>(signature), response.body); !err.empty()) {
        return err;
    }
    if (auto err = CheckSignedVersion(std::get<MinisignSignature>(signature), release, running);
        !err.empty()) {
        return err;
    }
    // Only the bytes that were just verified are handed on; nothing is re-read from disk in between.
    return services.installer->Install(response.body, settings.install_mode);
}

}  // namespace

std::optional<std::size_t> ParseContentLength(const std::optional<std::string>& value) {
    // The largest 19-digit number is below the 64-bit limit, so from_chars cannot overflow a
    // 64-bit size_t and its result needs no test. Anything but plain digits, such as "+5" or "5,
    // 5", counts as no length, as does a longer number.
    if (!value || value->empty() || value->size() > 19 ||
        !std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t n = 0;
    std::from_chars(value->data(), value->data() + value->size(), n);
    return n;
}

UpdateOutcome RunUpdateCheck(const UpdaterSettings& settings, UpdateServices& services) {
    std::string endpoint = ChooseEndpoint(services.env, settings.default_endpoint);
    auto url = ParseAbsoluteUrl(endpoint);
    // An endpoint that does not parse, an empty one included, ends the run with no error line and
    // no dialog.
    if (!url) return UpdateOutcome::EndpointInvalid;

    // The manifest decides what is offered, so it must come over TLS; plain HTTP is only for a
    // server on this machine (development and tests).
    if (url->scheme != "https" && !(url->scheme == "http" && IsLoopbackHost(url->host))) {
        services.error_line("updater configuration error: the endpoint must be an https address: " +
                            endpoint);
        return UpdateOutcome::ConfigurationError;
    }

    // The key and the install mode are checked before the first request, so a build that could not
    // install an update does not contact the server.
    if (settings.public_key.empty()) {
        services.error_line("updater unavailable: no updater public key was built in");
        return UpdateOutcome::Unavailable;
    }
    auto key = ParseMinisignPublicKey(settings.public_key);
    if (auto* err = std::get_if<std::string>(&key)) {
        services.error_line("updater unavailable: " + *err);
        return UpdateOutcome::Unavailable;
    }
    if (!KnownInstallMode(settings.install_mode)) {
        services.error_line("updater unavailable: unknown install mode `" + settings.install_mode + "`");
        return UpdateOutcome::Unavailable;
    }

    // Scheme and host were checked before the placeholders were filled. That order relies on
    // ReplacePlaceholders encoding the values so that they cannot change the URL's structure.
    std::string manifest_url = ReplacePlaceholders(
        endpoint, {settings.current_version, settings.target, settings.arch, settings.bundle_type});
    auto answer = services.http->Get(manifest_url, {{"Accept", "application/json"}}, kMaxManifestBytes);
    if (auto* err = std::get_if<std::string>(&answer)) {
        services.error_line("update check failed: " + *err);
        return UpdateOutcome::CheckFailed;
    }
    auto& response = std::get<HttpResponse>(answer);
    // Has to precede the range test: 204 lies within 200 to 299 but brings no body, which
    // ParseManifest would report as an error.
    if (response.status == 204) return UpdateOutcome::UpToDate;  // the server's way of saying "nothing newer"
    if (response.status < 200 || response.status > 299) {
        services.error_line("update check failed: release manifest request failed with status: " +
                            std::to_string(response.status));
        return UpdateOutcome::CheckFailed;
    }
    auto parsed = ParseManifest(response.body, settings.target + "-" + settings.arch);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        services.error_line("update check failed: " + *err);
        return UpdateOutcome::CheckFailed;
    }
    const auto& release = std::get<Release>(parsed);
    // No leading "v" is dropped here, so a `current_version` of "v1.2.0" ends in CheckFailed.
    auto running = ParseSemVer(settings.current_version);
    if (!running) {
        services.error_line("update check failed: invalid running version " + settings.current_version);
        return UpdateOutcome::CheckFailed;
    }
    // An older or equal offer counts as up to date. Build metadata plays no part: 1.2.0+7 is not
    // an update for 1.2.0.
    if (CompareSemVer(release.version, *running) <= 0) return UpdateOutcome::UpToDate;

    bool ok = services.dialogs->Show(
        {"Update available", "Vellora " + release.version_text + " is available. Download and restart now?",
         MessageKind::Info, MessageButtons::OkCancel});
    // Only the manifest has been fetched at this point, so declining leaves nothing to undo.
    if (!ok) return UpdateOutcome::Declined;

    if (auto err =
            DownloadVerifyInstall(settings, std::get<MinisignPublicKey>(key), release, *running, services);
        !err.empty()) {
        services.error_line("update install failed: " + err);
        services.dialogs->Show({"Update failed", kFailedMessage, MessageKind::Error, MessageButtons::Ok});
        return UpdateOutcome::InstallFailed;
    }
    // Reached only when Install returned an empty text; after any failure the running program is
    // left as it is.
    services.installer->Restart();
    return UpdateOutcome::Restarting;
}

}  // namespace vellora::update
