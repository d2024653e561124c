#pragma once

#include <string>

namespace tavix::devsim {

// The files the simulator writes for the person trying it (the request log, the firmware sample)
// are its own: a regular file under the name given, never a file a link there leads to, and never
// a pipe it would wait on for a reader.

// Opens `path` to append to, made when it is missing: its descriptor, or -1 with `error` saying
// why (a link, a pipe, a socket, a device or a folder in its place is refused, not opened).
int openOwnLog(const std::string& path, std::string& error);

// Makes `path` hold `bytes`: a new file beside it, renamed over the name once written, so a link
// in its place is replaced, not written through. Anything there but a regular file or a link (a
// folder, a pipe, a socket, a device) is left as it is and refused. False with `error` saying why.
bool writeOwnFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tavix::devsim
