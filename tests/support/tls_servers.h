#pragma once

// What a TLS test serves from: two HTTPS servers on 127.0.0.1 with
// certificates of one fresh test authority, one whose certificate names this
// host and one whose certificate names another. The test hands the authority
// to the player or not, as its row says. Under the thread sanitizer the
// certificates cannot be made (openssl): the test skips first.

#include "tests/support/local_server.h"
#include "tests/support/test_authority.h"

struct TTlsServers {
    TTestCertificates Certificates;
    LocalServer ThisHost{Certificates.ForThisHost};
    LocalServer AnotherHost{Certificates.ForAnotherHost};

    QByteArray AuthorityPem() const { return Certificates.Authority.CertificatePem(); }
    // The same answer from both.
    template <typename Serve>
    void OnBoth(Serve&& Answer)
    {
        Answer(ThisHost);
        Answer(AnotherHost);
    }
};
