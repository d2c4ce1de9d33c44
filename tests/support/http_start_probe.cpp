// Prints how many KiB of resident memory starting the HTTP library adds, in a
// process that links what the player links and nothing the tests bring (their
// HTTPS server sets up OpenSSL when they load).
#include "platform/http/net_http_client.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

}  // namespace

int main()
{
    const long long before = ResidentKiB();
    InitHTTPGlobal();
    const long long after = ResidentKiB();
    if (before < 0 || after < 0)
        return 1;
    std::printf("%lld\n", after - before);
    return 0;
}
