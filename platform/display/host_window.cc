/*
 * Keeps one process-wide host request, made on first use and never freed, so late readers still
 * find it.
 */
#include "display/host_window.h"

namespace win16::display {
namespace {

HostRequest& Requested() {
  static auto* request = new HostRequest;
  return *request;
}

}  // namespace

void SetHostRequest(const HostRequest& request) { Requested() = request; }
const HostRequest& RequestedHost() { return Requested(); }

}  // namespace win16::display
