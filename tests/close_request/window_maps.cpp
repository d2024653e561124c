// Watches the top-level windows of the X server on $DISPLAY being mapped and unmapped, as no poll of
// the window list can: a window shown for a few milliseconds still shows here. Prints "ready" once
// it watches, then one line per change, "map WINDOW MS" or "unmap WINDOW MS" (the window's id in
// decimal, as xdotool prints it, and the steady clock's milliseconds when the change came), until
// the server goes or the watcher is ended.
#include <xcb/xcb.h>

#include <time.h>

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

}  // namespace

int main() {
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
  while (xcb_generic_event_t* raw = xcb_wait_for_event(connection)) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
    const int type = event->response_type & ~0x80;
    if (type == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      if (map->event == screen->root) std::printf("map %u %lld\n", map->window, SteadyMs());
    } else if (type == XCB_UNMAP_NOTIFY) {
      const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get());
      if (unmap->event == screen->root) std::printf("unmap %u %lld\n", unmap->window, SteadyMs());
    } else {
      continue;
    }
    std::fflush(stdout);
  }
  xcb_disconnect(connection);
  return 0;
}
