// Watches the top-level windows of the X server on $DISPLAY being mapped and unmapped, as no poll of
// the window list can: a window shown for a few milliseconds still shows here. Prints "ready" once
// it watches, then one line per change, "map WINDOW MS" or "unmap WINDOW MS" (the window's id in
// decimal, as xdotool prints it, and the steady clock's milliseconds when the change came), until
// the server goes or the watcher is ended. On SIGUSR1 it makes a few round trips to the server and
// prints "synced": each round trip is a pass of the server over every client with requests waiting,
// so a change another client asked for before then (one now frozen, say) has been printed above it.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

long long SteadyMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Round trips for a "synced": more than one, so a client the server passed over in one pass (its
// time slice given to another) is served in the next.
constexpr int kSyncRoundTrips = 3;

// Prints the change an event tells of, if it is a top-level window's map or unmap.
void PrintChange(const xcb_generic_event_t& event, xcb_window_t root) {
  const int type = event.response_type & ~0x80;
  if (type == XCB_MAP_NOTIFY) {
    const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    if (map.event == root) std::printf("map %u %lld\n", map.window, SteadyMs());
  } else if (type == XCB_UNMAP_NOTIFY) {
    const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
    if (unmap.event == root) std::printf("unmap %u %lld\n", unmap.window, SteadyMs());
  }
}

// Prints every change that has come in, without waiting for more.
void PrintArrived(xcb_connection_t* connection, xcb_window_t root) {
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
    PrintChange(*event, root);
  }
}

void Sync(xcb_connection_t* connection, xcb_window_t root) {
  for (int i = 0; i < kSyncRoundTrips; ++i) std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  PrintArrived(connection, root);
  std::printf("synced\n");
}

}  // namespace

int main() {
  sigset_t sync;
  sigemptyset(&sync);
  sigaddset(&sync, SIGUSR1);
  sigprocmask(SIG_BLOCK, &sync, nullptr);
  const int syncRequests = signalfd(-1, &sync, SFD_CLOEXEC);
  if (syncRequests < 0) return 1;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask));
  if (error != nullptr) {
    std::free(error);
    xcb_disconnect(connection);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  pollfd waits[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {syncRequests, POLLIN, 0}};
  while (!xcb_connection_has_error(connection)) {
    if (::poll(waits, 2, -1) < 0) continue;
    PrintArrived(connection, screen->root);
    if (waits[1].revents & POLLIN) {
      signalfd_siginfo request{};
      if (::read(syncRequests, &request, sizeof request) == sizeof request) Sync(connection, screen->root);
    }
    std::fflush(stdout);
  }
  xcb_disconnect(connection);
  return 0;
}
