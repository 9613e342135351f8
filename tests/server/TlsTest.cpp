#include "server/RawRequest.h"
#include "server/ServerProgram.h"
#include "support/BackendServerProcess.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using testsupport::makeCertificate;

// Given a certificate and its key the server speaks TLS, checked against that certificate, and
// nothing in plain HTTP; files that do not load stop it at start.
TEST(ServerTls, ServesTlsWithACertificateAndKey) {
    testsupport::TempFolder folder;
    ASSERT_TRUE(makeCertificate(folder.path())) << "the openssl tool is missing (scripts/install-deps)";
    const std::string cert = (folder / "cert.pem").string();
    const std::string key = (folder / "key.pem").string();
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, (folder / "b.sqlite").string(),
                                             folder / "server.log",
                                             {"--tls-certificate", cert, "--tls-key", key});
    httplib::SSLClient secure("127.0.0.1", server.port());
    secure.set_ca_cert_path(cert.c_str());
    secure.enable_server_certificate_verification(true);
    const auto health = secure.Get("/v1/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(nlohmann::json::parse(health->body)["status"], "available");

    httplib::Client plain = server.client();
    plain.set_read_timeout(5, 0);
    const auto refused = plain.Get("/v1/health");
    EXPECT_TRUE(!refused || refused->status == 400) << "plain HTTP is not served";

    const auto [status, errors] = servertest::runServer(
        {"--database", (folder / "c.sqlite").string(), "--tls-certificate", key, "--tls-key", cert},
        folder / "errors");
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("cannot load the TLS certificate"), std::string::npos) << errors;
}

// TLS clients that send their handshake a byte at a time hold no worker either: a whole client is
// served beside sixteen of them, on as many workers as before, and they are cut at the deadline.
TEST(ServerTls, SlowHandshakesHoldNoWorker) {
    testsupport::TempFolder folder;
    ASSERT_TRUE(makeCertificate(folder.path())) << "the openssl tool is missing (scripts/install-deps)";
    const std::string cert = (folder / "cert.pem").string();
    testsupport::BackendServerProcess server(
        PRISMHOP_SERVER_EXECUTABLE, (folder / "b.sqlite").string(), folder / "server.log",
        {"--tls-certificate", cert, "--tls-key", (folder / "key.pem").string(), "--request-seconds", "2",
         "--connections-per-address", "32"});
    // The head of a handshake record, its body coming a byte at a time.
    servertest::Trickle slow(server.port(), "127.0.0.1", std::string("\x16\x03\x01\x02\x00\x01", 6), 16);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::SSLClient secure("127.0.0.1", server.port());
    secure.set_ca_cert_path(cert.c_str());
    secure.enable_server_certificate_verification(true);
    secure.set_connection_timeout(3, 0);
    secure.set_read_timeout(3, 0);
    for (int i = 0; i < 2; ++i) {
        const auto health = secure.Get("/v1/health");
        ASSERT_TRUE(health) << httplib::to_string(health.error());
        EXPECT_EQ(health->status, 200);
    }
    EXPECT_EQ(slow.ended(std::chrono::seconds(4)), 16);
}
