#pragma once
// A real https server on 127.0.0.1 for download tests. Its certificate is made when the server
// starts (a throwaway key and self-signed certificate for 127.0.0.1, written to a temporary
// folder), so a download trusts it only through the downloader's CA setting.
//
//   /sheet      "line0\nline1"  (GET and POST)
//   /slow       answers after a second
//   /large      4096 bytes
//   /moved      a redirect to /sheet
//   files       each path given to the constructor, with its body (GET and POST)
//   elsewhere   404
#include "net/Downloads.h"
#include "support/World.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace qmr::test {

class HttpsServer {
public:
    explicit HttpsServer(std::map<std::string, std::string> files = {}) {
        std::filesystem::create_directories(folder_.path);
        const std::string key = (folder_.path / "key.pem").string();
        cert_ = (folder_.path / "cert.pem").string();
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert_ +
                                 "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key.c_str());
        if (!server_->is_valid()) throw std::runtime_error("the test https server did not start");
        auto sheet = [](const httplib::Request&, httplib::Response& res) { res.set_content("line0\nline1", "text/csv"); };
        server_->Get("/sheet", sheet);
        server_->Post("/sheet", sheet);
        server_->Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            res.set_content("late", "text/plain");
        });
        server_->Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        for (const auto& [path, body] : files) {
            auto serve = [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/csv"); };
            server_->Get(path, serve);
            server_->Post(path, serve);
        }
        server_->Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/sheet"); });
        // Bound and listening here: requests queue until the accept loop runs.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    ~HttpsServer() {
        server_->stop();
        thread_.join();
    }
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    /// The certificate to trust (it is its own authority).
    const std::string& caFile() const { return cert_; }

private:
    TempFolder folder_;
    std::string cert_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

/// Steps `world` until `done` holds, for at most ten seconds of wall time.
template <class F> void stepUntil(World& world, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        world.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace qmr::test
