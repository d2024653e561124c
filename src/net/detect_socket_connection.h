#pragma once

// 1 when a TCP connection to the device's address and web port could be opened; the
// connection is closed at once and nothing is sent.
int DectectSocketConnection();
