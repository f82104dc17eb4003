// A test certificate authority and server certificates for 127.0.0.1, made with the openssl
// command once per test program. Only the tests trust the authority: the player is given its
// file through "[Network] CaCertificates".
#pragma once
#include <QString>

namespace korvex::test {

struct TestCertificates {
    QString caPem;
    QString serverPem, serverKey;         // signed by the authority
    QString selfSignedPem, selfSignedKey; // signed by itself
    static const TestCertificates& get(); // empty paths when openssl failed
};

} // namespace korvex::test
