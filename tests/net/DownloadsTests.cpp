// Text downloads against a real https server: the body, the errors a request can end in, and the
// hand-over to the main thread on a later frame.
#include "HttpsServer.h"

#include "core/Component.h"
#include "time/Routine.h"

#include <gtest/gtest.h>

namespace qmr::test {
namespace {

// The server is shared by the whole suite, while each test gets its own world. Members are built
// before the constructor body runs, so the settings are written with the world already in place.
// The fixture has the same name as the engine class, which is why that one is written out in full.
class Downloads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new HttpsServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    Downloads() {
        engine::Downloads::current().settings.caFile = server->caFile();
        engine::Downloads::current().settings.timeoutMs = 5000;  // room for a handshake on a busy machine
        // Well below the 4096 bytes of /large and above the other bodies, so only that case meets
        // the limit.
        engine::Downloads::current().settings.maxBytes = 1024;
    }
    static HttpsServer* server;
    World world;
};
HttpsServer* Downloads::server = nullptr;

TEST_F(Downloads, EachRequestEndsInItsBodyOrItsError) {
    struct Case {
        const char* name;
        bool form;
        std::string url;
        bool trusted;
        std::string text;   // on success
        std::string error;  // part of the error, else empty
        // 0 where no answer was completed: the timeout, the failed handshake and the refused
        // addresses. The body that is too large still has 200, because the status line arrives
        // ahead of the body.
        long status;
    };
    const Case cases[] = {
        {"a GET", false, server->url("/sheet"), true, "line0\nline1", "", 200},
        {"a form post", true, server->url("/sheet"), true, "line0\nline1", "", 200},
        {"a missing file", false, server->url("/nothing"), true, "", "HTTP 404", 404},
        {"a server too slow", true, server->url("/slow"), true, "", "no complete response within 300 ms", 0},
        {"a body too large", false, server->url("/large"), true, "", "larger than 1024 bytes", 200},
        {"a redirect", false, server->url("/moved"), true, "", "HTTP 302: redirects are refused", 302},
        {"an untrusted certificate", false, server->url("/sheet"), false, "", "certificate", 0},
        {"an http address", false, "http://127.0.0.1:1/sheet", true, "", "only https addresses", 0},
        {"a file address", false, "file:///etc/hostname", true, "", "only https addresses", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Downloads& downloads = engine::Downloads::current();
        // Both settings are written on each pass, because the values of one case would otherwise
        // carry over into the next.
        downloads.settings.caFile = c.trusted ? server->caFile() : std::string();  // the system store
        // Only the slow server (a second late) runs into a short timeout.
        downloads.settings.timeoutMs = c.url == server->url("/slow") ? 300 : 5000;
        std::shared_ptr<engine::Download> d = c.form ? downloads.post(c.url) : downloads.get(c.url);
        stepUntil(world, [&] { return d->done(); });
        // stepUntil also returns when its ten seconds run out, so this is what tells a finished
        // download from one that hangs. A failure here ends the whole test, not just the case.
        ASSERT_TRUE(d->done());
        EXPECT_EQ(d->ok(), c.error.empty());
        EXPECT_EQ(d->text(), c.text);
        EXPECT_EQ(d->status(), c.status);
        if (c.error.empty()) {
            EXPECT_EQ(d->error(), "");
        } else {
            EXPECT_NE(d->error().find(c.error), std::string::npos) << d->error();
        }
    }
    EXPECT_TRUE(world.log.contains("Download refused: \"http://127.0.0.1:1/sheet\" is not an https address"));
}

// Waits for a download inside a routine and records its outcome and the frame in which it resumed,
// for the test to compare with the frame of the request.
class Awaiter : public engine::Behaviour {
public:
    std::string got;
    int64_t frameGot = -1;
    // The address is taken by value so that the coroutine frame owns it; a reference could dangle
    // once the caller's string is gone. The local pointer likewise holds the download across the
    // co_await.
    engine::Routine fetch(std::string url) {
        std::shared_ptr<engine::Download> d = engine::Downloads::current().post(url);
        co_await d->finished();
        // The prefix keeps the text non-empty after a failure too, which the test relies on as its
        // sign that the routine has resumed.
        got = d->ok() ? d->text() : "error: " + d->error();
        frameGot = engine::Engine::current().time().frameCount();
    }
    static void describe(engine::Describer<Awaiter>&) {}
};
QMR_REGISTER(Awaiter);

TEST_F(Downloads, ARoutineResumesOnALaterFrameEvenWhenTheRequestIsRefusedAtOnce) {
    world.load(R"({ "scene": "Net", "objects": [ { "id": "a", "name": "a", "components": [ { "type": "Awaiter" } ] } ] })");
    Awaiter& a = world.get<Awaiter>("a");
    for (const std::string& url : {server->url("/sheet"), std::string("http://example.invalid/")}) {
        SCOPED_TRACE(url);
        // Without this the second pass would see the first pass's text and stop waiting at once.
        a.got.clear();
        const int64_t asked = world.engine.time().frameCount();
        a.startRoutine(a.fetch(url));
        // Still empty right after the start: even the http address, refused without any network
        // traffic, must not resume the routine within startRoutine.
        EXPECT_EQ(a.got, "");
        stepUntil(world, [&] { return !a.got.empty(); });
        EXPECT_GT(a.frameGot, asked);
    }
    EXPECT_EQ(a.got, "error: only https addresses are downloaded");
}

TEST(DownloadAddress, OnlyHttpsCounts) {
    EXPECT_TRUE(engine::Downloads::isHttps("https://a.example/x"));
    EXPECT_TRUE(engine::Downloads::isHttps("HTTPS://a.example/x"));
    // Near misses: another scheme, a single slash, nothing at all, and a leading space, which is
    // not trimmed away. Only the case of the scheme's letters is free.
    for (const char* url : {"http://a.example/", "ftp://a.example/", "https:/a.example", "", " https://a.example/", "javascript:x"})
        EXPECT_FALSE(engine::Downloads::isHttps(url)) << url;
}

} // namespace
} // namespace qmr::test
