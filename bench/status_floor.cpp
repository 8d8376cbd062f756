// The floor for a fleet's public status: one process sends every address
// one getstatus datagram from one socket, then waits until each address has
// answered once (or five seconds have passed). No parsing, no files, no
// pacing: what the network and the servers cost, and nothing of ours.
//   status-floor HOST:PORT...      prints how many answered
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char* argv[])
{
    std::vector<sockaddr_in> servers;
    for (int i = 1; i < argc; ++i) {
        const std::string text = argv[i];
        const std::size_t colon = text.rfind(':');
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1))));
        if (colon == std::string::npos || inet_pton(AF_INET, text.substr(0, colon).c_str(), &address.sin_addr) != 1) {
            std::fprintf(stderr, "status-floor: %s is no IPv4 HOST:PORT\n", argv[i]);
            return 2;
        }
        servers.push_back(address);
    }
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    const int size = 8 << 20;
    setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    static const char request[] = "\xff\xff\xff\xffgetstatus 0123456789abcdef";
    for (const sockaddr_in& server : servers)
        sendto(sock, request, sizeof request - 1, 0, reinterpret_cast<const sockaddr*>(&server), sizeof server);
    std::set<std::pair<std::uint32_t, std::uint16_t>> answered;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    static char buffer[65536];
    while (answered.size() < servers.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{sock, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        if (recvfrom(sock, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) > 0)
            answered.insert({from.sin_addr.s_addr, from.sin_port});
    }
    close(sock);
    std::printf("%zu of %zu answered\n", answered.size(), servers.size());
    return answered.size() == servers.size() ? 0 : 1;
}
