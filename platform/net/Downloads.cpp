/*
 * Runs each accepted request on a thread of its own through libcurl and hands the result back in a
 * Download that caller and worker share. Both get and post go through start, which refuses a
 * non-https address on the spot; otherwise fetch does the blocking transfer and Download::finish
 * publishes its outcome. One cancel flag, shared with the workers, lets the destructor cut running
 * transfers short before it joins them.
 */
#include "net/Downloads.h"

#include "log/Log.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {

namespace {

struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    std::shared_ptr<std::atomic<bool>> cancel;
};

size_t receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never passes the limit: with a limit of 1000 and 900
    // bytes held, 100 more are taken and 101 are not.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->body.append(data, n);
    return n;
}

// libcurl calls this during the transfer and aborts on a non-zero result, which is how a worker
// inside a blocking request notices the cancel flag.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A failure sets error and leaves text empty, though status may still hold what the server
// answered.
struct Outcome {
    long status = 0;
    std::string text;
    std::string error;
};

Outcome fetch(const std::string& url, bool form, const DownloadSettings& settings,
              std::shared_ptr<std::atomic<bool>> cancel) {
    Outcome out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "the download library could not start a request";
        return out;
    }
    Transfer t{{}, settings.maxBytes, false, std::move(cancel)};
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // With following off, a 3xx answer ends as CURLE_OK, so the status check further down is what
    // turns it into an error.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    // This ends a transfer whose declared length is too large; receive counts the bytes that
    // arrive, which also covers a body with no declared length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    if (form) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(curl);

    // The size test goes first: when receive returns 0, libcurl reports only a write error, which
    // would hide the real reason.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        out.error = fmt::format("the response is larger than {} bytes", settings.maxBytes);
    else if (code == CURLE_OPERATION_TIMEDOUT)
        out.error = fmt::format("no complete response within {} ms", settings.timeoutMs);
    else if (code != CURLE_OK)
        out.error = curlError[0] ? std::string(curlError) : std::string(curl_easy_strerror(code));
    else if (out.status >= 300 && out.status < 400)
        out.error = fmt::format("HTTP {}: redirects are refused", out.status);
    else if (out.status < 200 || out.status >= 300)
        out.error = fmt::format("HTTP {}", out.status);
    if (out.error.empty()) out.text = std::move(t.body);
    return out;
}

} // namespace

WaitAwaiter Download::finished() const {
    return until([this] { return done(); });
}

void Download::finish(long status, std::string text, std::string error) {
    status_ = status;
    text_ = std::move(text);
    error_ = std::move(error);
    // Stored last: the release pairs with the acquire in done(), so a reader that sees true also
    // sees the three fields above.
    done_.store(true, std::memory_order_release);
}

Downloads& Downloads::current() { return Engine::current().service<Downloads>(); }

Downloads::~Downloads() {
    // Set before joining, or a join could last until its request times out.
    cancel_->store(true);
    for (std::thread& w : workers_) w.join();
}

bool Downloads::isHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size()) return false;
    // Only the letters of url are lowered, as scheme is lower case already: HTTPS matches, while
    // plain http fails at its fifth character, a colon against an s.
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::shared_ptr<Download> Downloads::get(std::string url) { return start(std::move(url), false); }
std::shared_ptr<Download> Downloads::post(std::string url) { return start(std::move(url), true); }

std::shared_ptr<Download> Downloads::start(std::string url, bool form) {
    auto d = std::make_shared<Download>();
    d->url_ = url;
    if (!isHttps(url)) {
        log::warning("Download refused: \"{}\" is not an https address", url);
        d->finish(0, {}, "only https addresses are downloaded");
        return d;
    }
    initCurlOnce();
    // The worker does not log (the log belongs to the main thread) and writes only into the
    // download it shares; the main thread reads that once done is set, on a later frame.
    workers_.emplace_back([d, url = std::move(url), form, settings = settings, cancel = cancel_] {
        // These settings are the copy captured at the start, so changing the member later affects
        // only later requests.
        Outcome out = fetch(url, form, settings, cancel);
        d->finish(out.status, std::move(out.text), std::move(out.error));
    });
    return d;
}

} // namespace engine
