#pragma once
// A listening TCP socket on 127.0.0.1 with a port the kernel picks, for the tests' own servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dr::test {

struct LoopbackListener {
  int fd = -1;
  int port = 0;
};

// fd is -1 when the socket could not listen.
inline LoopbackListener listenOnLoopback() {
  LoopbackListener l;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return l;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return l;
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  l.fd = fd;
  l.port = ntohs(a.sin_port);
  return l;
}

}  // namespace dr::test
